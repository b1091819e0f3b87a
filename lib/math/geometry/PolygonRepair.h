// The working steps of polygon self-intersection removal: the arc list that re-linking consumes,
// the re-linking into simple loops and the sorting of loops into outlines and holes.
#pragma once

#include "containers/RangeAvlTree.h"
#include "math/geometry/Arc.h"
#include "math/geometry/Point.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/PolygonWithHoles.h"
#include "math/geometry/Unit.h"

#include <set>
#include <utility>
#include <vector>

namespace geom
{
// The split outline in outline order, as a doubly linked list that only
// loses nodes. A node is named by its position in the outline, so the list
// order is the order of the positions, and an index by start and by end
// point answers "the first arc meeting this point walking back from here"
// without walking the list.
class ArcList
{
public:
    static constexpr int k_NoNode = -1;

    explicit ArcList(const std::vector<Arc>& arcs);

    bool empty() const { return m_Size == 0; }
    int size() const { return m_Size; }
    // k_NoNode for an empty list.
    int GetFirst() const { return m_First; }
    int GetLast() const { return m_Last; }
    // k_NoNode past the last (before the first) node.
    int GetNext(int node) const { return m_Next[Index(node)]; }
    int GetPrevious(int node) const { return m_Previous[Index(node)]; }
    // The next node, the first after the last.
    int GetCyclicNext(int node) const;
    // The previous node, the last before the first.
    int GetCyclicPrevious(int node) const;
    const Arc& operator[](int node) const { return m_Arcs[Index(node)]; }
    // The node must be in the list.
    void Remove(int node);

    // The node whose arc starts (by_start) or ends exactly at p that a walk
    // meets first going back from the cursor: the nodes before it, nearest
    // first; then from the last node back to the one after it; last the
    // cursor itself. k_NoNode when no arc meets p so.
    int FindFrom(int cursor, const Point& p, bool by_start) const;

private:
    // Exact point order, then the position.
    struct EntryLess
    {
        bool operator()(const std::pair<Point, int>& a, const std::pair<Point, int>& b) const;
    };
    using PointIndex = std::set<std::pair<Point, int>, EntryLess>;

    static std::size_t Index(int node) { return static_cast<std::size_t>(node); }

    std::vector<Arc> m_Arcs;
    std::vector<int> m_Next;
    std::vector<int> m_Previous;
    int m_First = k_NoNode;
    int m_Last = k_NoNode;
    int m_Size = 0;
    PointIndex m_Starts; // (start point, node) of every node in the list
    PointIndex m_Ends;   // (end point, node) of every node in the list
};

// Consumes the list into closed loops that touch but do not cross: at a
// crossing point of the tree the loop turns so that it keeps clear of the
// chain it meets. False, after the report, when a loop cannot be continued;
// the loops found up to then stay in `loops`.
bool RelinkLoops_G(ArcList& list, const RangeAvlTree<Point>& tree, const Unit& accuracy,
                   std::vector<PolyArc>& loops);
// Moves the cursor onto the first node found as ArcList::FindFrom finds it;
// without a match the cursor stays and the answer is false.
bool FindArcAtPoint_G(int& cursor, const ArcList& list, const Point& p, bool by_start);
// One step back along a walk over the loop under construction and the list.
// With index -1 the walk is on the list at the cursor: from the stop node it
// goes on to the loop's last arc, otherwise to the arc arriving at the
// cursor's start. With an index it is on the loop: the arc before that
// index, and from the loop's first arc on to the list's last node.
Arc GetPreviousArc_G(const std::vector<Arc>& loop, int& cursor, int stop, int& index,
                     const ArcList& list);
// Whether arc2 comes before arc3 turning counter-clockwise from arc1, all
// three leaving one point; arcs leaving along one tangent are ordered by
// their curvature.
bool IsArcBetween_G(const Arc& arc1, const Arc& arc2, const Arc& arc3, const Unit& accuracy);
// Counter-clockwise loops become outlines, clockwise ones holes (reversed);
// loops enclosing no area beyond the accuracy squared are left out.
void SplitByOrientation_G(const std::vector<PolyArc>& loops, const Unit& accuracy,
                          std::vector<Polygon>& outers, std::vector<Polygon>& holes);
// The outlines without holes: the largest only, or every outline that does
// not lie inside another.
void MakePolygonsWithHoles_G(const std::vector<Polygon>& outers, const Unit& accuracy,
                             bool largest_only, std::vector<PolygonWithHoles>& result);
// Each hole to the first outline that contains it; a hole that fits none is
// dropped.
void AssignHoles_G(std::vector<PolygonWithHoles>& polygons, const std::vector<Polygon>& holes,
                   const Unit& accuracy);
} // namespace geom
