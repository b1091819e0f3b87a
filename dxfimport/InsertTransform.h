// InsertTransform: one level of block placement, and the transform stack of nested INSERTs.
#pragma once

#include "drawingkit/odt.h"

#include <vector>

struct InsertTransform;
// Outermost level first.
using InsertTransformStack = std::vector<InsertTransform>;

// A level acts on an object in this order: move it by (x, y); scale it about (x, y); when
// mirrored, reflect it in the vertical line through (x, y); rotate it about (x, y).
struct InsertTransform
{
    double m_Rotation = 0; // radians, counter-clockwise
    bool m_Mirror = false;
    double m_X = 0;
    double m_Y = 0;
    double m_XScale = 1;
    double m_YScale = 1;

    // The level of an INSERT in world terms (GetWorldInsert_G) whose block has the base point
    // (baseX, baseY): the point is where the block's origin lands, so that the base point lands
    // on the insertion point. Negative scales become a mirror and a half turn, so that the
    // level's scales are never negative: x scale -1 mirrors, y scale -1 mirrors and turns.
    static InsertTransform FromInsert(const OdtInsertData& world, double baseX, double baseY);

    // Adds this level to the stack, merged into the stack's last level when that level scales
    // x and y alike (exactly equal factors); a level under a mirrored one then turns the other
    // way.
    void AppendTo(InsertTransformStack& stack) const;
};

// The INSERT in world coordinates: a negative extrusion mirrors its insertion point and its
// rotation in the y axis and flips the block (x scale negated).
OdtInsertData GetWorldInsert_G(const OdtEntityHeader& header, const OdtInsertData& insert);
