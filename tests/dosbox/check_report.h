// What a scenario check says, a line at a time, and how it shows where
// DOSBox's screen and the simulated PC's differ.
#pragma once

#include <stdint.h>

#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/sim/simulated_pc.h"
#include "tests/dosbox/screen_table.h"

// Input the tool cannot read (a missing capture, a damaged log): exit
// status 2, not a difference.
struct BadInput : std::runtime_error {
    explicit BadInput(const std::string& what) : std::runtime_error(what) {}
};

// The report: each line goes out at once; "FAIL" lines make the run fail.
class Report {
public:
    void Ok(const std::string& what) { Line("  ok      ", what); }
    void Fail(const std::string& what) {
        Failed = true;
        Line("  FAIL    ", what);
    }
    void Note(const std::string& what) { Line("          ", what); }
    // Where the emulator is known to do otherwise than the simulated PC.
    void Differs(const std::string& what) { Line("  DIFFERS ", what); }
    void Timing(const std::string& key, double value, const std::string& what) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", value);
        std::cout << "  timing  " << key << " " << text << "  " << what << "\n";
    }
    bool Failed = false;

private:
    void Line(const char* head, const std::string& what) { std::cout << head << what << "\n" << std::flush; }
};

std::string Hex(unsigned value, int digits);
std::string Fixed(double value, int decimals);
// "'A' 41h in 07h": a cell for messages.
std::string CellText(uint8_t character, uint8_t attribute);
// "document rows 24-46": the view with `view` rows above it.
std::string DocumentRows(int view);

// The simulated PC's display as DOSBox draws it.
Picture RenderDisplay(const DisplaySnapshot& display, const ScreenTable& table);

// Saves `picture` as a PNG; a failure is reported as one.
bool SavePicture(const std::string& path, const Picture& picture, Report& report);

// Compares scan lines [0, lines) of DOSBox's capture with the simulated
// PC's display; on a difference lists the differing scan lines and cells
// and saves the two pictures side by side at `diffPath`.
bool CompareScreens(Report& report, const std::string& label, const DisplaySnapshot& expected,
                    const Picture& actual, const ScreenTable& table, const std::string& diffPath,
                    int lines = ScreenScanLines);

// Which text rows the monitor draws on which scan lines, in words: runs of
// whole rows of one page together, partial rows on their own.
std::string Layout(const DisplaySnapshot& display);
