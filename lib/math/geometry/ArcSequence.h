// Arc sequences: vectors of arcs in travel order, their test, appends with gap
// bridging, reversal, merging within an accuracy and the snapping of arc pairs.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/OpenClosed.h"
#include "math/geometry/Segment.h"
#include "math/geometry/Unit.h"
#include "rodude/ksutils/Result_T.h"

#include <utility>
#include <vector>

namespace geom
{
// Each arc's end equals the next arc's start exactly; closed, the last end
// also equals the first start. An empty vector is a sequence in both modes.
bool IsPolyArcSequence_G(const std::vector<Arc>& arcs, OpenClosed open_closed);
// One straight arc per segment, in order.
std::vector<Arc> SegmentsToArcs_G(const std::vector<Segment>& segments);
// Appends to an open sequence, dropping point arcs; an arc that does not start
// at the last end is re-started there, keeping its end and height.
void AppendToPolyArcSequence_G(std::vector<Arc>& to, const Arc& arc);
void AppendToPolyArcSequence_G(std::vector<Arc>& to, const std::vector<Arc>& arcs);
// The same append without the precondition scan, for builders that grow the
// target by appends alone: linear in total where the checked form is quadratic.
void ExtendPolyArcSequence_G(std::vector<Arc>& to, const Arc& arc);
// The same chain walked backwards.
std::vector<Arc> GetReversedPolyArcSequence_G(const std::vector<Arc>& arcs);
// One arc replacing a1 and a2 (a1's end is a2's start) when both lie within
// the accuracy of it.
base::Result_T<Arc> MergeArcs_G(const Arc& a1, const Arc& a2, const Unit& accuracy);
// Consecutive arcs merged while the joints they drop stay within about one
// accuracy in total; m_Success tells whether anything merged.
base::Result_T<std::vector<Arc>>
MergePolyArcSequence_G(const std::vector<Arc>& arcs, OpenClosed open_closed, const Unit& accuracy);
// Ends of the second arc within the accuracy of an end of the first, made
// identical to it in both arcs.
std::pair<Arc, Arc> SnapArcPairEnds_G(const std::pair<Arc, Arc>& arcs, const Unit& accuracy);
} // namespace geom
