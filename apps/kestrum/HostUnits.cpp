/*
 * Fills the unit system with twelve length units, each defined by its size in metres, and then
 * sets their default.
 */
#include "HostUnits.h"

#include "kscore/Units.h"

namespace kestrum
{
void DefineHostUnits_G()
{
    struct Length
    {
        const char* m_Name;
        // Metres in one unit: a mil is 2.54e-5, a thousandth of an inch's 0.0254.
        double m_Metres;
    };
    // The names as the drawing kit names a drawing's units.
    static constexpr Length k_Lengths[] = {
        {"nanometers", 1e-9}, {"microns", 1e-6},   {"millimeters", 1e-3},    {"centimeters", 1e-2},
        {"meters", 1},        {"kilometers", 1e3}, {"microinches", 2.54e-8}, {"mils", 2.54e-5},
        {"inches", 0.0254},   {"feet", 0.3048},    {"yards", 0.9144},        {"miles", 1609.344},
    };
    for (const Length& length : k_Lengths)
        Units::DefineUnit(UnitDefinition(length.m_Name, Units::k_LengthType, length.m_Metres));
    // Stays after the loop, which defines the unit named here.
    Units::SetDefaultUnit(Units::k_LengthType, "millimeters");
}
} // namespace kestrum
