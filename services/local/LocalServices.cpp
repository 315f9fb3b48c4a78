#include "services/local/LocalServices.h"

#include "services/common/Services.h"

namespace Services {

LocalServices::LocalServices(const ServicesConfig& config, const std::string& analyticsPath) : config_(config) {
    ChannelConfig channel = config.channel;
    MediationConfig mediation = config.mediation;
    PublishingConfig publishing = config.publishing;
    channel.noAds = mediation.noAds = publishing.noAds = config.noAds;
    channel_ = std::make_unique<LocalChannel>(std::move(channel), analyticsPath);
    mediation_ = std::make_unique<LocalAdMediation>(std::move(mediation));
    publishing_ = std::make_unique<LocalPublishing>(std::move(publishing));
    // On a phone the publishing SDK sees the interstitials it paces; here the two stand-ins are
    // connected by the mediation SDK's own event.
    pacingToken_ = mediation_->onInterstitialOpened.Add([this] { publishing_->NoteInterstitialOpened(); });
    Install({channel_.get(), mediation_.get(), publishing_.get(), config.editor});
}

LocalServices::~LocalServices() {
    Uninstall();
    mediation_->onInterstitialOpened.Remove(pacingToken_);
}

}  // namespace Services
