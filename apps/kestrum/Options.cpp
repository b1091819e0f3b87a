/*
 * Holds the usage text and turns the command line into an Options value. One pass over the
 * arguments recognises the leading command word, then options with a value, then switches, and
 * takes what is left as the drawing or script. Rules that involve several options are checked
 * after the pass, because options may come in any order. The first mistake ends the parsing with
 * its reason in `error`.
 */
#include "Options.h"

#include <charconv>
#include <cmath>

namespace kestrum
{
const char* const k_Usage =
    "usage: kestrum [--kit-dir DIR] [--plugin FILE] [--debug] DRAWING\n"
    "       kestrum import [OPTION...] DRAWING\n"
    "       kestrum replay [--json FILE] [--svg FILE] SCRIPT\n"
    "  The first form opens DRAWING (DXF or DWG) through the drawing-import plug-in and reports\n"
    "  the outcome. `import` imports it into a new design: every drawing layer that is on and\n"
    "  thawed (or those named with --layer) goes to a design layer of its name, created of type\n"
    "  signal when the design lacks it, and prints what was imported.\n"
    "  --unit NAME        the unit of the drawing's coordinates (default millimeters); one of\n"
    "                     nanometers microns millimeters centimeters meters kilometers\n"
    "                     microinches mils inches feet yards miles\n"
    "  --layer NAME       import this drawing layer (its displayed name); may be repeated\n"
    "  --no-close         do not close nearly closed outlines\n"
    "  --no-join          do not join paths end to end\n"
    "  --defeature DIST   drop features smaller than DIST (drawing units, 0 to 999999999999)\n"
    "  --round DIGITS     round coordinates to DIGITS decimals (0 to 99)\n"
    "  --filled           closed polylines with a width become filled polygons\n"
    "  --json FILE        write the design as JSON (coordinates in metres)\n"
    "  --svg FILE         draw the design as an SVG picture\n"
    "  --interactive      choose on the import sheet, shown in the terminal, in place of the\n"
    "                     options above that the sheet offers\n"
    "  --sheet-script FILE  as --interactive, the sheet played from FILE's user actions\n"
    "  --undoable         import as one command that the design can undo\n"
    "  --record SCRIPT    write the commands run to SCRIPT (with --undoable)\n"
    "  `replay` runs the commands of SCRIPT, as --record wrote it (and \"Undo\", \"Redo\"),\n"
    "  on a new design, prints what it holds and writes it with --json and --svg.\n"
    "  Every form:\n"
    "  --kit-dir DIR      folder of the drawing kit's data file adinit.dat (by default the kit\n"
    "                     folder of this build; an empty DIR is the current folder)\n"
    "  --plugin FILE      the plug-in library to load\n"
    "  --debug            show the libraries' debugger output, and the ids of messages, on\n"
    "                     standard error\n"
    "  Exit status: 0 done, 1 no such file, 2 the drawing cannot be read, 3 the plug-in did not\n"
    "  load, 4 the design or picture cannot be written, 5 a script or sheet script cannot be\n"
    "  played to its end, 64 a mistake on the command line.\n";

namespace
{
// Answers true only if the whole text is a finite number within low and high, both included. On
// false, `value` may still have changed: "100" checked against 0 to 99 leaves 100 in it, so
// callers must look at the answer first.
bool ParseNumber(const std::string& text, double low, double high, double& value)
{
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "5mm" parses as 5 with `at` before
    // the end and is refused here. It also accepts "inf" and "nan", which isfinite turns away.
    return ec == std::errc() && at == end && std::isfinite(value) && value >= low && value <= high;
}
} // namespace

// `args` starts after the program's name. The command word counts only in first place: with
// "--debug import a.dxf", "import" is taken as the drawing and "a.dxf" fails as a second one.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error)
{
    Options options;
    // Defaults set by the build; --kit-dir and --plugin overwrite them, and the last one given
    // wins.
    options.m_KitDirectory = KS_KIT_DIR;
    options.m_PluginPath = KS_PLUGIN_PATH;
    ImportChoices& choices = options.m_Choices;
    // Kept apart from the name itself, because an empty argument also counts as a name given.
    bool haveDrawing = false;
    std::size_t i = 0;
    if (!args.empty() && (args[0] == "import" || args[0] == "replay"))
    {
        (args[0] == "import" ? options.m_Import : options.m_Replay) = true;
        i = 1;
    }
    // Bound once, so it has to come after the command word has set m_Replay.
    std::string& named = options.m_Replay ? options.m_ScriptPath : options.m_Drawing;
    std::string sheetChoice; // the first option given that the sheet offers too
    const auto fail = [&error](std::string why) -> std::optional<Options>
    {
        error = std::move(why);
        return std::nullopt;
    };
    for (; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
        {
            // The empty reason is how the caller tells a call for help from a mistake. A mistake
            // earlier on the line is reported first, since parsing stops there.
            error.clear();
            return std::nullopt;
        }
        const bool general = arg == "--kit-dir" || arg == "--plugin";
        const bool written = arg == "--json" || arg == "--svg";
        const bool sheetValued =
            arg == "--unit" || arg == "--layer" || arg == "--defeature" || arg == "--round";
        const bool valued = written || sheetValued || arg == "--record" || arg == "--sheet-script";
        // Outside `import` these options are refused, except --json and --svg, which `replay`
        // takes as well. --kit-dir and --plugin are not in `valued` and so pass in every form.
        if (valued && !options.m_Import && !(written && options.m_Replay))
            return fail(arg + " belongs to `kestrum import`");
        if (sheetValued && sheetChoice.empty())
            sheetChoice = arg;
        if (general || valued)
        {
            // The next argument is the value whatever it looks like: "--layer --debug" names a
            // layer "--debug" and does not switch debugging on.
            if (i + 1 == args.size())
                return fail(arg + " needs a value");
            const std::string& value = args[++i];
            double number = 0;
            if (arg == "--kit-dir")
                options.m_KitDirectory = value;
            else if (arg == "--plugin")
                options.m_PluginPath = value;
            else if (arg == "--unit")
                choices.m_Unit = value;
            else if (arg == "--layer")
                choices.m_Layers.push_back(value);
            else if (arg == "--json")
                choices.m_JsonPath = value;
            else if (arg == "--svg")
                choices.m_SvgPath = value;
            else if (arg == "--record")
                choices.m_RecordPath = value;
            else if (arg == "--sheet-script")
                choices.m_SheetScript = value;
            else if (arg == "--defeature")
            {
                if (!ParseNumber(value, 0, 999999999999.0, number))
                    return fail("--defeature needs a distance from 0 to 999999999999");
                choices.m_Defeature = true;
                choices.m_DefeatureDistance = number;
            }
            else
            {
                // This last branch takes whatever has no branch of its own, at present just
                // --round; a new valued option needs one above, or its value is read as a digit
                // count. The floor test refuses 2.5 but lets "4.0" and "1e1" through, as 4 and 10.
                if (!ParseNumber(value, 0, 99, number) || number != std::floor(number))
                    return fail("--round needs a whole number of digits from 0 to 99");
                choices.m_Round = true;
                choices.m_RoundDigits = static_cast<int>(number);
            }
            continue;
        }
        if (arg == "--debug")
        {
            options.m_ShowDebugOutput = true;
            continue;
        }
        // In the other forms these switches match nothing and end as unknown options below.
        if (options.m_Import && (arg == "--interactive" || arg == "--undoable"))
        {
            (arg == "--interactive" ? choices.m_Interactive : choices.m_Undoable) = true;
            continue;
        }
        // One assignment serves three switches. The value stored is whether the argument is
        // --filled, so --no-close and --no-join put false over a default of true, and --filled
        // puts true over false.
        if (options.m_Import && (arg == "--no-close" || arg == "--no-join" || arg == "--filled"))
        {
            if (sheetChoice.empty())
                sheetChoice = arg;
            (arg == "--no-close"  ? choices.m_AutoDetectClosed
             : arg == "--no-join" ? choices.m_SelfStitch
                                  : choices.m_FilledPolygons) = arg == "--filled";
            continue;
        }
        // A lone "-" is too short for this test and is taken as a name.
        if (arg.size() > 1 && arg[0] == '-' && arg != "--")
            return fail("unknown option " + arg);
        // Steps to the next argument so that a name may start with a dash, as in "-- -plan.dxf".
        // With nothing after it the loop ends, and a missing name is reported below.
        if (arg == "--")
        {
            if (i + 1 < args.size())
                ++i;
            else
                break;
        }
        if (haveDrawing)
            return fail(options.m_Replay ? "one script at a time" : "one drawing at a time");
        named = args[i];
        haveDrawing = true;
    }
    if (!haveDrawing)
        return fail(options.m_Replay ? "no script named" : "no drawing named");
    const bool sheet = choices.m_Interactive || !choices.m_SheetScript.empty();
    if (choices.m_Interactive && !choices.m_SheetScript.empty())
        return fail("--interactive and --sheet-script both show the sheet: one of them");
    // The sheet would decide the same setting, so "import --interactive --unit feet a.dxf" fails
    // and names --unit, the first such option. --json and --svg are not remembered in sheetChoice
    // and combine with the sheet.
    if (sheet && !sheetChoice.empty())
        return fail(sheetChoice + " is chosen on the sheet with " +
                    (choices.m_Interactive ? "--interactive" : "--sheet-script"));
    if (!choices.m_RecordPath.empty() && !choices.m_Undoable)
        return fail("--record needs --undoable: only commands are recorded");
    return options;
}
} // namespace kestrum
