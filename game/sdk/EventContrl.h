#pragma once
// Every statistic the game reports goes through here to the channel SDK's statistics module.
#include <string>

#include "services/channel/ChannelSdk.h"

class EventContrl {
public:
    /// A level event: "start", "fail" or "final" (anything else is ignored).
    static void Event(const std::string& type, const std::string& level);
    /// A custom event with string parameters, handed on in the order they are given.
    static void Event(const std::string& name, const Services::StatParams& parameters);
    /// A custom event without parameters.
    static void Event(const std::string& name);
};
