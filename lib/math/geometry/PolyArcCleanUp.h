// The working steps of poly-arc clean-up: records of arcs and the run simplification over them.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/ArcSequence.h"
#include "math/geometry/GeomFwd.h"

#include <cstdint>
#include <vector>

namespace geom
{
// One arc of the clean-up's working list.
struct ArcWithInfo
{
    // What the clean-up may do with the arc.
    enum Kind : std::int32_t
    {
        k_Mergeable = 0, // a straight piece that may be merged
        k_Kept = 1,      // curved beyond the accuracy, or listed by the caller
        k_Merged = 2,    // a straight piece the clean-up produced
    };

    Arc m_Arc;
    std::int32_t m_Kind = k_Mergeable;
    std::uint8_t m_KeepEnd = 0; // 1: the arc's end must stay a vertex
};

// One record per arc in chain order; an arc is kept when it is not straight
// within the accuracy or equals a listed arc (either way round) within the
// list's accuracy.
std::vector<ArcWithInfo> MakeArcsWithInfo_G(const PolyArc& polyarc, const Unit& accuracy,
                                            const std::vector<Arc>* arcs_to_keep,
                                            const Unit& keep_accuracy);
// Replaces runs of pieces that stay within the accuracy of their chord by that
// chord; answers whether anything changed.
bool SimplifyArcsWithInfo_G(std::vector<ArcWithInfo>& arcs_with_info, OpenClosed mode,
                            const Unit& accuracy);
// The farthest-vertex test over records first to last: marks the vertices
// that must stay and answers whether some part may become one straight piece.
// Works with its own stack, so the run length does not bound the stack.
bool SimplifyArcRun_G(std::vector<ArcWithInfo>& arcs_with_info, const Unit& accuracy, double acc2,
                      int first, int last);
// Straight neighbours (b before a) one of which folds back onto the other.
bool AreSegmentsClose_G(const ArcWithInfo& a, const ArcWithInfo& b, const Unit& accuracy);
} // namespace geom
