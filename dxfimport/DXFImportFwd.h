// Forward declarations of the plug-in's classes and of the layer map.
#pragma once

#include "kscore/AString.h"

#include <map>

class AcadModel;
class DrawingLayerInfo;
class DXFToKestrum;
class InsertDXFCommand;
class LayerSelectionInfo;

// A drawing layer's display name to its mapping.
using LayerSelectionMap = std::map<AString, LayerSelectionInfo>;
