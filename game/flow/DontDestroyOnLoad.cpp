/*
 * Registers the component by name and links it to the engine's keep-alive base.
 */
#include "game/flow/DontDestroyOnLoad.h"

#include "engine/core/Reflect.h"

UPFLOAT_REGISTER(DontDestroyOnLoad, "DontDestroyOnLoad") { t.Base<Engine::KeepAlive>(); }
