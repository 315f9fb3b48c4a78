#pragma once
// The local analytics store of the channel's statistics module: one row per event, kept in
// <data dir>/analytics.sqlite3 so a developer can look at what a session reported.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Services {

class AnalyticsStore {
public:
    struct Row {
        int64_t id = 0;
        int64_t session = 0;     ///< wall-clock milliseconds when the store was opened
        std::string time;        ///< wall-clock time of the event, ISO 8601 UTC
        double runSeconds = 0;   ///< unscaled seconds since the game started
        std::string api;         ///< levelStart, levelFinish, levelFail or custom
        std::string name;        ///< the custom event's name, empty for level events
        std::string params;      ///< JSON text of the parameters, "null" when the event had none
    };

    AnalyticsStore();
    ~AnalyticsStore();
    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    /// Opens (creating) the store; false with `error` set when it cannot.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return db_ != nullptr; }
    /// Appends one event; false with `error` set when it could not be written.
    bool Append(const std::string& api, const std::string& name, const std::string& paramsJson,
                double runSeconds, std::string& error);
    /// Every row in the order written.
    std::vector<Row> ReadAll(std::string& error) const;
    void Close();

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    int64_t session_ = 0;
};

}  // namespace Services
