// The driver's log of one scenario's run (driver.log): "SECONDS EVENT
// WORDS..." a line, the seconds from the session's start.
#pragma once

#include <string>
#include <vector>

struct DriverEvent {
    double Seconds;
    std::string Event;
    std::string Words;
};

// The events in order; throws BadInput for a file that cannot be read or a
// line that is not an event.
std::vector<DriverEvent> ReadDriverLog(const std::string& path);

// The times of the events named `name`, in order.
std::vector<double> EventTimes(const std::vector<DriverEvent>& events, const std::string& name);
