// The host's unit system: set up once for the host application before units are used; the
// host defines its units, each of a unit type, and a default unit per type.
#pragma once

#include "kscore/AString.h"

#include <vector>

class IOrvaneApplication;

// One unit: its name, its unit type and the SI value of one of it.
class UnitDefinition
{
public:
    UnitDefinition(const AString& name, int unitType, double siValue)
        : m_Name(name), m_UnitType(unitType), m_SiValue(siValue)
    {
    }

    const AString& GetUnitString() const { return m_Name; }
    int GetUnitType() const { return m_UnitType; }
    double GetSiValue() const { return m_SiValue; }

private:
    AString m_Name;
    int m_UnitType;
    double m_SiValue;
};

class Units
{
public:
    // The unit type of lengths.
    static constexpr int k_LengthType = 5;

    // Readies the unit system for the application's settings. Safe to call again: every
    // plug-in object that needs units calls it with the host application.
    static void InitializeUnits(IOrvaneApplication* application);

    static bool IsInitialized();
    // The application of the last initialisation; null before any.
    static IOrvaneApplication* GetApplication();

    // The host's side: a unit of a name already defined replaces it; the default of a type
    // is one of its units, named.
    static void DefineUnit(const UnitDefinition& unit);
    static void SetDefaultUnit(int unitType, const AString& name);
    // Forgets every unit and default.
    static void ClearUnits();

    // The names of the units of a type, in the order they were defined, appended to `names`
    // (emptied first when `clear`); false when the type has none.
    static bool GetTypeChoices(int unitType, std::vector<AString>& names, bool clear);
    // The default unit of a type; null when the type has none.
    static const UnitDefinition* GetDefaultUnitDef(int unitType);

    // A full unit type names one unit within a kind of quantity: the kind alone (below
    // k_UnitStride) stands for the quantity in SI, and k_UnitStride * (unit number + 1) + kind
    // for that unit. `kind` is kept as given; an unknown name gives the kind alone.
    static constexpr int k_UnitStride = 1000;
    static int GetFullUnitType(const AString& name, int kind);
    // `value` in the unit of the full type, in SI; the kind alone (or a unit since forgotten)
    // leaves it as it is.
    static double ConvertToSI(double value, int fullUnitType);
    // The unit of a full type; null for the kind alone.
    static const UnitDefinition* GetUnitDef(int fullUnitType);
};
