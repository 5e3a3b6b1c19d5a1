#pragma once
// The seventeen table holders, placed under the data manager's object.
namespace engine {
class Object;
}

namespace Tavrin::scene {

// Adds one child per table holder under the data manager's object, in key order, so that its
// "LoadTableData" message reaches every one of them.
void BuildTableHolders(engine::Object* csvDataManagerObject);

}  // namespace Tavrin::scene
