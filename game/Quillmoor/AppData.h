#pragma once
// The studio library's settings record: the sound switches and master volume the game uses, and
// the library's own profile fields and stone balance, which are only created, stored and read
// back. One record per process, stored as compact JSON under "AppData".
#include <functional>
#include <string>

#include <gmpxx.h>

namespace Quillmoor {

class AppData {
public:
    /// Called first by SaveData when set; not stored.
    std::function<void()> SaveGameDataHandler;
    /// Player identifier: the device's identifier, or a random hexadecimal MD5 when the platform
    /// has none.
    std::string id;
    std::string nickName;
    std::string avatarUrl;
    /// The stone balance (any size); travels as the text str_stoneNum.
    mpz_class stoneNum = 999;
    std::string str_stoneNum;
    float volume = 1.0f;  ///< master volume of the sound manager
    bool isEffectOn = true;
    bool isMusicOn = true;
    bool isShakeOn = true;

    static constexpr const char* Key = "AppData";
    /// Appended to the key of a damaged stored text, which is kept there.
    static constexpr const char* BackupSuffix = ".backup";

    /// The record of this process, read from the store on first use (a new one when none is
    /// stored).
    static AppData& Instance();
    /// Stores the record under "AppData" and commits the store.
    void SaveData();

    /// The stored text of the record (members in field order; the callback is not stored).
    std::string ToJson() const;
    /// Reads a stored text over the defaults; what cannot be read keeps its default and is named
    /// in `problems`.
    static AppData FromJson(const std::string& text, std::string& problems);
    /// The identifier of a new record: `deviceId`, or for "-1" the upper-case hexadecimal MD5 of
    /// the decimal text of the current millisecond plus a random number from 0 to 1.
    static std::string NewId(const std::string& deviceId);
    /// Upper-case hexadecimal MD5 of `bytes`.
    static std::string Md5Hex(const std::string& bytes);

    /// Forgets the record of this process, so the next use reads the store again (a new run).
    static void Forget();
};

}  // namespace Quillmoor
