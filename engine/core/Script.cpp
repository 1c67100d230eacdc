/*
 * Keeps a script's table of methods callable by name, and passes its sequence and delayed-call
 * requests to the engine's scheduler with the script itself as owner. The two meet when a delayed
 * call falls due: the scheduler holds only the method's name and comes back through CallMethod, so
 * the table is consulted then and not when Invoke is called.
 */
#include "engine/core/Script.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Engine.h"

namespace engine {

Script::~Script() = default;

// Registering a name again replaces the earlier function.
void Script::RegisterMethod(std::string name, std::function<void()> fn) {
  methods_[std::move(name)] = std::move(fn);
}

bool Script::HasMethod(std::string_view name) const {
  return methods_.find(std::string(name)) != methods_.end();
}

bool Script::CallMethod(std::string_view name) {
  auto it = methods_.find(std::string(name));
  if (it == methods_.end()) return false;
  // Copy: the method may register others.
  auto fn = it->second;
  fn();
  return true;
}

SequenceHandle Script::StartSequence(TimedSequence seq, std::string name) {
  return GetEngine().Sequences().Start(*this, std::move(seq), std::move(name));
}
void Script::StopSequence(SequenceHandle h) { GetEngine().Sequences().Stop(h); }
void Script::StopSequence(std::string_view name) { GetEngine().Sequences().Stop(*this, name); }
void Script::StopAllSequences() { GetEngine().Sequences().StopAll(*this); }
// An empty name matches every running sequence of this script, since RunningCount then skips the
// name test.
bool Script::IsSequenceRunning(std::string_view name) const {
  return GetEngine().Sequences().RunningCount(*this, name) > 0;
}

void Script::Invoke(std::string method, float seconds) {
  GetEngine().Sequences().Invoke(*this, std::move(method), seconds);
}
void Script::CancelInvoke(std::string_view method) { GetEngine().Sequences().CancelInvoke(*this, method); }
bool Script::IsInvoking(std::string_view method) const {
  return GetEngine().Sequences().IsInvoking(*this, method);
}

std::string Script::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; on failure the
  // mangled name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
  // Drop namespaces: log lines read "PlayerController", not "game::PlayerController".
  size_t colon = name.rfind("::");
  if (colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

}  // namespace engine
