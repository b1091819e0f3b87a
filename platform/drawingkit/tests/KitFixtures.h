// Test support: drawings written as group pairs in every form the kit reads, and walks over them.
#pragma once

#include "drawingkit/odt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kittest
{

struct Pair
{
    int m_Code;
    std::string m_Value;
};
using Pairs = std::vector<Pair>;

// The forms a fixture is written in: text with each line ending, binary with 2-byte group
// codes (R13 and later) and with 1-byte codes (older files).
enum class Form
{
    k_TextLf,
    k_TextCrLf,
    k_TextCr,
    k_Binary,
    k_BinaryShortCodes
};

inline const Form k_AllForms[] = {Form::k_TextLf, Form::k_TextCrLf, Form::k_TextCr, Form::k_Binary,
                                  Form::k_BinaryShortCodes};

const char* FormName(Form form);

// Pairs from lines "code value" (the value is the rest of the line, possibly empty); blank
// lines are passed over.
Pairs ParsePairs(const std::string& lines);

// Lines for ParsePairs: a chain of `blocks` blocks B0, B1, ... each inserting the next, and
// one INSERT of B0 in the model space.
std::string BlockChain(int blocks);

// The file bytes of a drawing in one form.
std::string Encode(const Pairs& pairs, Form form);

// Writes bytes to a fresh file under the test's temporary folder; returns its path.
std::string WriteFile(const std::string& name, const std::string& bytes);

// Hooks back to the defaults, the kit started with the data file of this build, both readers.
void StartKit();

// The data file this build generated.
std::string DataFilePath();

// A loaded drawing, released when it goes.
class Loaded
{
public:
    explicit Loaded(OdtDrawing* drawing) : m_Drawing(drawing) {}
    ~Loaded() { odtFreeDrawing(m_Drawing); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    OdtDrawing* get() const { return m_Drawing; }
    explicit operator bool() const { return m_Drawing != nullptr; }

private:
    OdtDrawing* m_Drawing;
};

// Starts the kit and loads the pairs in one form; the error text is in the trace on failure.
OdtDrawing* LoadPairs(const Pairs& pairs, Form form, const std::string& name = "drawing.dxf");

struct Entity
{
    OdtEntityHeader m_Header;
    OdtEntityData m_Data;
};

// Every entity of a block's list (the model space's for handle 0), from its start.
std::vector<Entity> ListEntities(OdtDrawing* drawing, OdtHandle block = 0);

// The entities of one kind, in list order.
std::vector<Entity> OfKind(const std::vector<Entity>& entities, int kind);

// Every layer in list order.
std::vector<OdtLayer> ListLayers(OdtDrawing* drawing);

// The vertex data of an LWPOLYLINE as its doubles.
std::vector<double> BlobValues(const OdtLwPolylineData& data);

// The text of the kit's last error.
std::string LastErrorText();

} // namespace kittest
