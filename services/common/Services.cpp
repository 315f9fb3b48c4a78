#include "services/common/Services.h"

#include <cstdio>
#include <cstdlib>

namespace Services {

namespace {
Installation& Current() {
    static Installation current;
    return current;
}

template <class T>
T& Get(T* p, const char* what) {
    if (!p) {
        // A programmer error that no fallback can paper over: the game would act on a phone
        // without its SDKs.
        std::fprintf(stderr, "upfloat: the %s SDK is used before Services::Install (app/ or the test must install the local stand-ins)\n", what);
        std::abort();
    }
    return *p;
}
}  // namespace

void Install(const Installation& installation) { Current() = installation; }
void Uninstall() { Current() = Installation{}; }
bool IsInstalled() { return Current().channel && Current().mediation && Current().publishing; }

ChannelSdk& Channel() { return Get(Current().channel, "channel"); }
AdMediationSdk& Mediation() { return Get(Current().mediation, "ad mediation"); }
PublishingSdk& Publishing() { return Get(Current().publishing, "publishing"); }
bool IsEditor() { return Current().editor; }

}  // namespace Services
