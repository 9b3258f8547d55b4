/*
 * Turns the program's arguments into a CommandLine in two passes. The loop takes the flags from
 * left to right and checks each value alone; the checks after it compare flags with each other, so
 * their order on the command line does not matter. A preview is then rewritten into plain engine
 * options, so the engine needs no preview mode of its own. The first problem ends the parse with
 * one message, and `out` may be partly filled by then: use it only when the result is true.
 */
#include "app/command_line.h"

#include <charconv>

namespace slime {

// Kept in step with the parser by hand: a new flag needs a branch below and a line here, and
// limits such as checkpoint 0 to 2 stand in both places.
const char* commandLineHelp() {
    return "usage: slime [flags]\n"
           "  --headless            no window, no sound device; fixed frame time of 1/50 s\n"
           "  --frames N            stop after N frames\n"
           "  --size WxH            size of the headless picture (default 1920x1080); in a window,\n"
           "                        its first size and shape, fitted into the desktop\n"
           "  --screenshot FILE     write a PNG of the last frame\n"
           "  --replay FILE         play scripted pointer input (JSON; frames count from 1)\n"
           "  --record FILE         write the run's pointer input to FILE as a replay (at the end of\n"
           "                        the run; play it back with --replay at the same --size)\n"
           "  --scene NAME          start data/scenes/NAME.json (default: game)\n"
           "  --data-dir DIR        folder of the save file (default: the per-user folder)\n"
           "  --level N             start level N (from 1) directly, saved as the current level\n"
           "  --checkpoint K        with --level: start at checkpoint K (0 = the level's start, to 2)\n"
           "  --preview FILE.png    with --level: write a picture of the whole level, its checkpoints\n"
           "                        and goal marked, without playing it (headless; --size sets the picture)\n"
           "  --log FILE            also write the log to FILE\n"
           "  --trace FILE          one JSON line per fixed step: its frame, simulated time, the player's pose,\n"
           "                        and a soft body's angle and squash\n"
           "  --trace-object NAME   also trace the object NAME or path (repeatable)\n"
           "  --debug-draw          draw the physics outlines, debug text and step timings (F3)\n"
           "  --fullscreen          start in fullscreen (F11 toggles it)\n"
           "  --help                this text\n";
}

// The whole text must be the number: "12x", " 12", "+12" and an empty string fail, and so does a
// number too large for an int, which leaves `out` as it was. A minus sign is accepted, so callers
// check the range themselves.
static bool parseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    bool checkpointGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the flag and moves `i` past it, so the loop does not read the
        // value as a flag. A next argument that starts with "--" counts as a missing value:
        // "--frames --headless" is an error about --frames. A single dash passes, so "-5" reaches
        // the range check of its flag.
        auto value = [&](std::string& dst) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "flag " + a + " needs a value";
                return false;
            }
            dst = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") out.engine.headless = true;
        else if (a == "--debug-draw") out.engine.debugDraw = true;
        else if (a == "--fullscreen") out.engine.fullscreen = true;
        else if (a == "--help" || a == "-h") out.help = true;
        else if (a == "--frames") {
            if (!value(v)) return false;
            if (!parseInt(v, out.engine.frames) || out.engine.frames < 0) {
                error = "--frames expects a whole number of frames, not '" + v + "'";
                return false;
            }
        } else if (a == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            // Parsed into locals, so the engine's size changes only when both halves are good. For
            // "1080x1920" the split at index 4 gives 1080 and 1920; in "10x20x30" the second half
            // is "20x30", which is refused.
            int w = 0, h = 0;
            if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                error = "--size expects WIDTHxHEIGHT between 16 and 8192, such as 1080x1920, not '" + v + "'";
                return false;
            }
            out.engine.width = w;
            out.engine.height = h;
        } else if (a == "--screenshot") {
            if (!value(out.engine.screenshot)) return false;
        } else if (a == "--replay") {
            if (!value(out.engine.replay)) return false;
        } else if (a == "--record") {
            if (!value(out.engine.record)) return false;
        } else if (a == "--preview") {
            if (!value(out.preview)) return false;
        } else if (a == "--scene") {
            if (!value(out.engine.scene)) return false;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--level") {
            if (!value(v)) return false;
            if (!parseInt(v, out.level) || out.level < 1) {
                error = "--level expects a level number from 1, not '" + v + "'";
                return false;
            }
        } else if (a == "--checkpoint") {
            if (!value(v)) return false;
            if (!parseInt(v, out.checkpoint) || out.checkpoint < 0 || out.checkpoint > 2) {
                error = "--checkpoint expects 0 (the level's start), 1 or 2, not '" + v + "'";
                return false;
            }
            // Remembered apart from the value, because 0 is both the default and a checkpoint that
            // can be asked for.
            checkpointGiven = true;
        } else if (a == "--log") {
            if (!value(out.logFile)) return false;
        } else if (a == "--trace") {
            if (!value(out.engine.traceFile)) return false;
        } else if (a == "--trace-object") {
            if (!value(v)) return false;
            // Added to a list, so each use of the flag counts; for the other flags with a value,
            // the last use wins.
            out.engine.traceObjects.push_back(v);
        } else {
            error = "unknown flag '" + a + "' (try --help)";
            return false;
        }
    }
    // A level of 0 can only mean that the flag was not given, since the loop refuses numbers below
    // 1. Checked here so that "--checkpoint 1 --level 3" works as well.
    if (checkpointGiven && out.level == 0) {
        error = "--checkpoint needs --level (which level's checkpoint)";
        return false;
    }
    if (!out.preview.empty()) {
        if (out.level == 0) {
            error = "--preview needs --level (which level to picture)";
            return false;
        }
        // Must come before the preview path is copied into `screenshot` below, or each preview
        // would be refused for having a screenshot.
        if (!out.engine.screenshot.empty() || !out.engine.replay.empty() || !out.engine.record.empty()) {
            error = "--preview is a picture of the level alone: it takes no --screenshot, --replay or --record";
            return false;
        }
        // A few frames: the level is built and framed, nothing has moved yet.
        out.engine.headless = true;
        // Replaces the scene even when --scene named one.
        out.engine.scene = "level_preview";
        out.engine.screenshot = out.preview;
        // The loop refuses negative counts, so one found here is the starting value of the options
        // and means no --frames was given. An explicit count is kept, 0 included.
        if (out.engine.frames < 0) out.engine.frames = 3;
    }
    return true;
}

}  // namespace slime
