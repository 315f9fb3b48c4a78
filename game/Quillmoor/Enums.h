#pragma once
// Sound ids of the studio library's sound manager and its two channel types. The names are the
// program's own (content may name a value or give its number).
#include <cstdint>

#include "engine/core/FieldCodec.h"

namespace Enums {

enum class SoundId : int32_t {
    SoundBGM = 0,         ///< background music
    点击按钮 = 1,         ///< button click
    购买皮肤 = 2,         ///< skin bought
    选择皮肤 = 3,         ///< skin selected
    钻石到账 = 4,         ///< gems credited
    选择道具球 = 5,       ///< tool ball selected
    连接道具球 = 6,       ///< tool ball attached
    戳破道具球 = 7,       ///< tool ball popped
    获得钻石 = 8,         ///< gem picked up
    进洞 = 9,             ///< into the hole
    炸弹爆炸 = 10,        ///< bomb explosion
    点击钻石猪 = 11,      ///< piggy bank tapped
    胜利结算 = 12,        ///< victory tally
    转盘 = 13,            ///< wheel
    新角色进度增长 = 14,  ///< new character progress grows
    飞钻石 = 15,          ///< flying gems
};

enum class SoundType : int32_t {
    SoundMusic = 0,
    SoundEffect = 1,
};

}  // namespace Enums

namespace Engine {
template <>
struct EnumNames<Enums::SoundId> {
    static constexpr const char* names[] = {
        "SoundBGM",   "点击按钮",   "购买皮肤",       "选择皮肤", "钻石到账", "选择道具球",
        "连接道具球", "戳破道具球", "获得钻石",       "进洞",     "炸弹爆炸", "点击钻石猪",
        "胜利结算",   "转盘",       "新角色进度增长", "飞钻石"};
};
template <>
struct EnumNames<Enums::SoundType> {
    static constexpr const char* names[] = {"SoundMusic", "SoundEffect"};
};
}  // namespace Engine
