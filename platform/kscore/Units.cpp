#include "kscore/Units.h"

#include <algorithm>
#include <map>

namespace
{
IOrvaneApplication* g_UnitsApplication = nullptr;
bool g_UnitsInitialized = false;

struct UnitTable
{
    std::vector<UnitDefinition> m_Units;
    std::map<int, AString> m_Defaults;
};

UnitTable& Table()
{
    static UnitTable table;
    return table;
}
} // namespace

void Units::InitializeUnits(IOrvaneApplication* application)
{
    g_UnitsApplication = application;
    g_UnitsInitialized = true;
}

bool Units::IsInitialized()
{
    return g_UnitsInitialized;
}

IOrvaneApplication* Units::GetApplication()
{
    return g_UnitsApplication;
}

void Units::DefineUnit(const UnitDefinition& unit)
{
    std::vector<UnitDefinition>& units = Table().m_Units;
    const auto same = std::find_if(units.begin(), units.end(),
                                   [&unit](const UnitDefinition& u)
                                   { return u.GetUnitString() == unit.GetUnitString(); });
    if (same != units.end())
        *same = unit;
    else
        units.push_back(unit);
}

void Units::SetDefaultUnit(int unitType, const AString& name)
{
    Table().m_Defaults[unitType] = name;
}

void Units::ClearUnits()
{
    Table() = UnitTable();
}

bool Units::GetTypeChoices(int unitType, std::vector<AString>& names, bool clear)
{
    if (clear)
        names.clear();
    bool found = false;
    for (const UnitDefinition& unit : Table().m_Units)
    {
        if (unit.GetUnitType() != unitType)
            continue;
        names.push_back(unit.GetUnitString());
        found = true;
    }
    return found;
}

const UnitDefinition* Units::GetDefaultUnitDef(int unitType)
{
    const UnitTable& table = Table();
    const auto name = table.m_Defaults.find(unitType);
    if (name == table.m_Defaults.end())
        return nullptr;
    for (const UnitDefinition& unit : table.m_Units)
        if (unit.GetUnitType() == unitType && unit.GetUnitString() == name->second)
            return &unit;
    return nullptr;
}

int Units::GetFullUnitType(const AString& name, int kind)
{
    const std::vector<UnitDefinition>& units = Table().m_Units;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i].GetUnitString() == name)
            return k_UnitStride * static_cast<int>(i + 1) + kind;
    return kind;
}

const UnitDefinition* Units::GetUnitDef(int fullUnitType)
{
    const std::vector<UnitDefinition>& units = Table().m_Units;
    const int number = fullUnitType / k_UnitStride - 1;
    if (number < 0 || static_cast<std::size_t>(number) >= units.size())
        return nullptr;
    return &units[static_cast<std::size_t>(number)];
}

double Units::ConvertToSI(double value, int fullUnitType)
{
    const UnitDefinition* unit = GetUnitDef(fullUnitType);
    return unit ? value * unit->GetSiValue() : value;
}
