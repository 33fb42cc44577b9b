// Looking a component up by class on an object with several: the exact class, a base class,
// and a class the object does not have.
#include <benchmark/benchmark.h>

#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

template <class T>
void BM_GetComponent(benchmark::State& state) {
    platform::RegisterEngineComponents();
    platform::Engine engine;
    platform::SceneObject& o = engine.GetScene().CreateObject("Element");
    o.AddComponent<platform::RectTransform>();
    o.AddComponent<platform::Panel>();
    o.AddComponent<platform::Button>();
    o.AddComponent<platform::Text>();
    o.AddComponent<platform::Image>();
    for (auto _ : state) {
        T* found = o.GetComponent<T>();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK_TEMPLATE(BM_GetComponent, platform::Image);    // the last one, exact class
BENCHMARK_TEMPLATE(BM_GetComponent, platform::Graphic);  // a base class (the Text)
BENCHMARK_TEMPLATE(BM_GetComponent, platform::Canvas);   // absent

}  // namespace
