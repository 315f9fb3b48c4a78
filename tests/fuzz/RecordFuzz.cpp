// The save record reader: any stored text reads into both records without a crash, and what
// the repair writes back reads again with nothing left to repair.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/flow/MergeTowerSave.h"
#include "game/flow/PlayerProgress.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = FuzzSupport::Text(data, size);
    std::vector<std::string> repairs, again;
    const PlayerProgress p = PlayerProgress::FromJson(text, repairs);
    if (!(PlayerProgress::FromJson(p.ToJson(), again) == p) || !again.empty()) std::abort();
    for (const std::string& r : repairs)
        if (r.size() > 4096) std::abort();  // a repair names a member in a few words
    const MergeTowerSave m = MergeTowerSave::FromJson(text, repairs);
    if (!(MergeTowerSave::FromJson(m.ToJson(), again) == m) || !again.empty()) std::abort();
    for (const std::string& r : repairs)
        if (r.size() > 4096) std::abort();
    return 0;
}
