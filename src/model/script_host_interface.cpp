/*
 * Holds the process-wide host pointer, null until InstallScriptHost sets it; nothing here deletes
 * it.
 */
#include "model/script_host_interface.h"

namespace zkv {

namespace {
IScriptHost* g_scriptHost = nullptr;
}

IScriptHost* CurrentScriptHost() noexcept { return g_scriptHost; }
void InstallScriptHost(IScriptHost* host) noexcept { g_scriptHost = host; }

}  // namespace zkv
