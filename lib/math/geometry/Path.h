// geom::Path: an open chain of straight and circular pieces whose vertices carry widths.
#pragma once

#include "math/geometry/Box.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/StyledVertex.h"

#include <list>
#include <utility>
#include <vector>

namespace geom
{
// Vertex order is path order. The cached box counts each vertex as the square
// of its larger width around it and ignores bulges; every change below keeps
// it equal to ComputeBBox, so that GetBBox costs nothing where paths are
// matched against each other many times.
class Path : public std::list<StyledVertex>
{
public:
    // No vertices, the empty box.
    Path() = default;
    // One straight piece of width 0.
    Path(const Point& a, const Point& b);
    // One piece of width 0 along the arc of the given height.
    Path(const Point& a, const Point& b, const Unit& height);
    // One vertex per point of the chain, every other field 0: heights are not
    // carried, so every piece is straight.
    explicit Path(const PolyArc& polyarc);

    // Appends the vertex and grows the cached box by it.
    void AddVertex(const StyledVertex& vertex);
    // Nothing at end (); answers the position after the erased vertex.
    iterator EraseVertex(iterator position);

    // The cached box.
    Box GetBBox() const { return m_BBox; }
    // The box walked afresh from the vertices.
    Box ComputeBBox() const;
    // At least two vertices, the ends strictly closer than the distance.
    bool IsClosed(const Unit& distance) const;
    void GetVertices(std::vector<StyledVertex>& vertices) const;
    // The counter-clockwise polygon of the pieces, the last one ending exactly
    // at the first vertex: the last vertex's position is not used, so callers
    // ask IsClosed first. Answers true.
    bool GetPolygon(Polygon& out) const;

    // Thickening (PathThickening.cpp). Cuts the path into runs of constant
    // width, as (width, open poly-arc), and tapered pieces, as outline
    // polygons (holes dropped); pieces with a height between equal ends are
    // left out. The kinds say what came first and last: 0 a run, 1 a tapered
    // piece; they stay as they were when nothing came out, and the answer is
    // false.
    bool SplitByWidth(std::vector<Polygon>& polygons, std::vector<std::pair<double, PolyArc>>& runs,
                      char& first_kind, char& last_kind) const;
    // Appends the tapered pieces' polygons, then one polygon per run of
    // non-zero width (the first vertex's joint and cap styles, within the
    // tolerance) or its poly-arc for width 0, each scaled about the centre
    // within the accuracy. False with nothing appended when the path has no
    // piece; false after a report, keeping what went in, when a run cannot be
    // thickened.
    bool Thicken(std::vector<Polygon>& polygons, std::vector<PolyArc>& polyarcs,
                 const Point& center, double x_scale, double y_scale, const Unit& accuracy,
                 const Unit& tolerance) const;

    // In place; each piece keeps its arc and its widths. The old last vertex
    // keeps both widths: its mEndWidth is where the joints read the reversed
    // path's starting width.
    void Reverse();
    // Move p's vertices behind (in front of) this path, the joint taking the
    // width the following piece starts with, and drop p's straight pieces
    // that retrace this path's. p is left empty. False, with nothing done,
    // when either path is empty.
    bool Append(Path& p, double sqr_dist_tolerance);
    bool Prepend(Path& p, double sqr_dist_tolerance);
    // Joins p at whichever ends lie strictly closer than the distance, tried
    // last-first, first-last, last-last, first-first; the last two reverse this
    // path first. An empty path takes all of p; a p of fewer than two vertices
    // is refused.
    bool Join(Path& p, const Unit& distance);

    friend Path operator+(const Path& path, const Vector& v);
    Path GetRotated(const Point& center, const Angle& angle) const;
    // Heights, widths and fillet radii scale by |factor|: a negative factor is
    // a half turn, which keeps each arc's side.
    Path GetScaledAbout(const Point& center, double factor) const;
    // The vertices and the box of GetScaledAbout, without building that path.
    void GetScaledVerticesAbout(const Point& center, double factor,
                                std::vector<StyledVertex>& vertices, Box& box) const;
    // Heights negated, so that each arc keeps its shape in the mirror image.
    Path GetMirrored(const Line& line) const;

private:
    Box m_BBox;
};
} // namespace geom
