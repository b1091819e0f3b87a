// The result maps of a layer's conversion: each converted object with its width and its layer.
#pragma once

#include "kscore/AString.h"
#include "math/geometry/GeomFwd.h"

#include <cstdint>
#include <map>

// A converted object as the result maps hold it. The maps order their objects by the ordinal
// the conversion gave each at its creation, never by address, so that one drawing always
// gives the same output; the object is the identity, the ordinal only its place.
struct ConvertedObject
{
    std::uint64_t m_Ordinal = 0;
    geom::BaseGeom* m_Object = nullptr; // owned by the maps' owner

    friend bool operator<(const ConvertedObject& a, const ConvertedObject& b)
    {
        if (a.m_Ordinal != b.m_Ordinal)
            return a.m_Ordinal < b.m_Ordinal;
        return a.m_Object < b.m_Object;
    }
    friend bool operator==(const ConvertedObject& a, const ConvertedObject& b) = default;
};

// Object to its width (0 for every kind but polylines).
using ObjectWidthMap = std::map<ConvertedObject, double>;
// Object to the name of the drawing layer it came from, its bytes taken as they are.
using ObjectLayerMap = std::map<ConvertedObject, AString>;

// Removes each object of the range from the layer map and deletes it; the caller empties the
// width map afterwards.
void DeleteConvertedObjects_G(ObjectWidthMap::iterator first, ObjectWidthMap::iterator last,
                              ObjectLayerMap& layers);
