// Resource ids of the plug-in's module.
#pragma once

#define IDS_PROJNAME 100
#define IDR_DXFTOKESTRUMFACTORY 102
