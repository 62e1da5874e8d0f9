/*
 * Parses a driver log line by line into events, stopping with an exception at the first malformed
 * line, and picks out the times of events by name.
 */
#include "tests/dosbox/driver_log.h"

#include <fstream>
#include <sstream>

#include "tests/dosbox/check_report.h"

std::vector<DriverEvent> ReadDriverLog(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw BadInput(path + ": cannot be opened");
    }
    std::vector<DriverEvent> events;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        DriverEvent event;
        // A blank line fails here too, while an empty file simply gives no events.
        if (!(words >> event.Seconds >> event.Event)) {
            throw BadInput(path + ":" + std::to_string(number) + ": expected \"SECONDS EVENT ...\"");
        }
        // Takes the rest of the line, inner spaces included; an event with nothing after its name
        // keeps Words empty.
        std::getline(words >> std::ws, event.Words);
        events.push_back(event);
    }
    return events;
}

std::vector<double> EventTimes(const std::vector<DriverEvent>& events, const std::string& name) {
    std::vector<double> times;
    for (const DriverEvent& event : events) {
        if (event.Event == name) {
            times.push_back(event.Seconds);
        }
    }
    return times;
}
