/*
 * Keeps three switches as integers in the preference store and applies them to the buttons, audio
 * and haptics. Each switch handler flips its own key and then calls GetData, which reads the keys
 * again and applies them all. The store is the only state, so the same call also sets everything
 * up at start.
 */
#include "game/services/Settings.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/data/PreferenceStore.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"

namespace dockyard {
namespace {

// A key never written reads as 0: sound and vibration on, colour-blind mode off.
int Read(const char* key) {
    return platform::PreferenceStore::GetCurrentInt(key, 0);
}

// Any nonzero value flips to 0, so a stray 5 is back in range after one press.
void Flip(const char* key) {
    platform::PreferenceStore::SetCurrentInt(key, Read(key) == 0 ? 1 : 0);
}

void Show(const platform::Ref<platform::Image>& image,
          const std::vector<platform::AssetRef<platform::Sprite>>& sprites, int index,
          const platform::SceneObject& context) {
    // Only the switches write the keys, with 0 or 1; anything else came from outside.
    if (index < 0 || index >= static_cast<int>(sprites.size())) {
        platform::Log::Error("Settings: no sprite " + std::to_string(index) + " for the switch",
                             &context);
        return;
    }
    // A missing button is a fault of the scene; the switch itself must still take effect.
    if (platform::Image* target = image.Get())
        target->sprite = sprites[static_cast<std::size_t>(index)];
    else
        platform::Log::Error("Settings: a switch button's image is missing", &context);
}

}  // namespace

void Settings::Describe(platform::ClassBuilder<Settings>& c) {
    c.Field("soundImage", &Settings::soundImage)
        .Field("vibrateImage", &Settings::vibrateImage)
        .Field("colorBlindLabel", &Settings::colorBlindLabel)
        .Field("soundSprites", &Settings::soundSprites)
        .Field("vibrateSprites", &Settings::vibrateSprites);
    c.Operation("SoundOnOff", &Settings::SoundOnOff)
        .Operation("VibrateOnOff", &Settings::VibrateOnOff)
        .Operation("ColorBlindOnOff", &Settings::ColorBlindOnOff)
        .Operation("GetData", &Settings::GetData);
}

void Settings::GetData() {
    const int s = Read("sound");
    Show(soundImage, soundSprites, s, Object());
    const int v = Read("vibrate");
    Show(vibrateImage, vibrateSprites, v, Object());
    // Any nonzero value counts as off here: a stored 2 pauses audio even though Show finds no
    // sprite for it and leaves the image alone.
    platform::Audio::SetPaused(s != 0);
    platform::Haptics::SetEnabled(v == 0);
    // Only the alpha changes, so the label keeps its authored colour.
    if (platform::Text* label = colorBlindLabel.Get()) label->color.a = ColorBlind() ? 1.0f : 0.4f;
}

void Settings::SoundOnOff() {
    Flip("sound");
    GetData();
}

void Settings::VibrateOnOff() {
    Flip("vibrate");
    GetData();
}

void Settings::ColorBlindOnOff() {
    Flip(kColorBlindKey);
    GetData();
}

// Reads the store on each call and needs no Settings instance, so a flip shows at the caller's
// next query.
bool Settings::ColorBlind() {
    return Read(kColorBlindKey) != 0;
}

}  // namespace dockyard
