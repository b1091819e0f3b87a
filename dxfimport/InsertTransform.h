// InsertTransform: one level of block placement, and the transform stack of nested INSERTs.
#pragma once

#include "drawingkit/odt.h"

#include <vector>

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
};

// Outermost level first.
using InsertTransformStack = std::vector<InsertTransform>;

// The INSERT in world coordinates: a negative extrusion mirrors its insertion point and its
// rotation in the y axis and flips the block (x scale negated).
OdtInsertData GetWorldInsert_G(const OdtEntityHeader& header, const OdtInsertData& insert);
