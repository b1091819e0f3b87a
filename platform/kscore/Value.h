// The host's values: a number with the unit type it is measured in.
#pragma once

class IOrvaneApplication;

// A floating-point number with the full unit type it is measured in.
class FloatValue
{
public:
    FloatValue(double value, int unitType) : m_Value(value), m_UnitType(unitType) {}

    double GetValue() const { return m_Value; }
    int GetUnitType() const { return m_UnitType; }

private:
    double m_Value;
    int m_UnitType;
};

class Value
{
public:
    Value() = default;
    Value(double value, int unitType) : m_Value(value), m_UnitType(unitType) {}
    Value(const FloatValue& value) : m_Value(value.GetValue()), m_UnitType(value.GetUnitType()) {}

    double GetValue() const { return m_Value; }
    int GetUnitType() const { return m_UnitType; }

    // Readies the value system for the application's settings; safe to call again.
    static void InitializeValues(IOrvaneApplication* application);
    static bool IsInitialized();
    // The application of the last initialisation; null before any.
    static IOrvaneApplication* GetApplication();

private:
    double m_Value = 0.0;
    int m_UnitType = 0;
};
