#pragma once

// The inspector's panels that any game has: the scene hierarchy with the selected object's
// activation, layer and components; the frame time split by phase, as a graph; the
// preferences store's keys and values.

#include <functional>
#include <string>

namespace engine {

class Engine;
class InspectorHost;

struct EnginePanelOptions {
  // Keys of the preferences store whose values the panel shows as "(hidden)" (a player's name
  // has no place in a screenshot attached to a ticket).
  std::function<bool(const std::string& key)> hiddenPreference;
};

// Adds the "Scene", "Frame" and "Prefs" tabs.
void AddEnginePanels(InspectorHost& host, Engine& engine, EnginePanelOptions options = {});

}  // namespace engine
