#pragma once
// Shows the objects of a rewarded offer only while the channel SDK has its video ready, checked
// whenever the offer is activated.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

/// Which rewarded offer a button belongs to.
enum class btnType : int32_t {
    None = 0,
    跳关 = 1,      ///< skip level
    转盘奖励 = 2,  ///< wheel reward
    角色进度 = 3,  ///< character progress
    商店界面 = 4,  ///< shop screen
    获得皮肤 = 5,  ///< get skin
    获得钻石 = 6,  ///< get gems
};

template <>
struct Engine::EnumNames<btnType> {
    static constexpr const char* names[] = {"None",     "跳关",     "转盘奖励", "角色进度",
                                            "商店界面", "获得皮肤", "获得钻石"};
};

/// The rewarded placement an offer asks about ("dj_mfzs" for None and any unknown value).
const char* PlacementOf(btnType type);

class adReadyvis : public Engine::Component {
public:
    btnType btntype = btnType::None;
    /// Active exactly while the offer's placement is ready.
    std::vector<Engine::Ref<Engine::GameObject>> _objVis;

    void OnEnable() override;
};
