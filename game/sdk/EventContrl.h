#pragma once
// Every statistic the game reports goes through here to the channel SDK's statistics module.
#include <map>
#include <string>

class EventContrl {
public:
    /// A level event: "start", "fail" or "final" (anything else is ignored).
    static void Event(const std::string& type, const std::string& level);
    /// A custom event with string parameters.
    static void Event(const std::string& name, const std::map<std::string, std::string>& parameters);
    /// A custom event without parameters.
    static void Event(const std::string& name);
};
