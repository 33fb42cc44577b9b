/*
 * Makes, stores and starts one puzzle per calendar day. Start picks up the day's puzzle from the
 * preference store or sets up a DailyMaker, and Update advances that maker by a slice each frame
 * until it is done. A finished puzzle is registered as a resource, then stored, and PlayDaily
 * starts it through its resource path. The progress lives in a state object shared through the
 * runtime, not in the component, so Start has to tell a new day from a mere change of scene.
 */
#include "game/daily/DailyLevel.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "game/daily/LevelFile.h"
#include "game/lifecycle/SceneManagement.h"
#include "platform/core/Calendar.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Trace.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"

namespace dockyard {
namespace {

constexpr const char* kDayKey = "daily_day";
constexpr const char* kWordsKey = "daily_words";
constexpr int kMaxWords = 64;

std::string WordKey(int i) {
    return "daily_" + std::to_string(i);
}

// The day's making outlives a scene: a level change in the middle of it goes on where it was.
struct Today {
    std::optional<int> day;
    // Set only while the puzzle is being made; Update does nothing without it.
    std::unique_ptr<DailyMaker> maker;
    std::optional<DailyPuzzle> puzzle;
    bool failed = false;   // the budget was spent without a level
    bool waiting = false;  // a press waits for it
    DailyLevel::SliceCost cost;
};

Today& State() {
    return platform::Runtime::Part<Today>();
}

std::optional<DailyPuzzle> Stored(int day) {
    using platform::PreferenceStore;
    if (PreferenceStore::GetCurrentInt(kDayKey, -1) != day) return std::nullopt;
    const int count = PreferenceStore::GetCurrentInt(kWordsKey, 0);
    std::string error;
    std::optional<DailyPuzzle> puzzle;
    // Checked before the loop, so that a damaged count cannot make it read an arbitrary number of
    // keys. A count of 70 is refused here, and the caller makes the puzzle again.
    if (count < 3 || count > kMaxWords) {
        error = "\"" + std::string(kWordsKey) + "\" is " + std::to_string(count);
    } else {
        std::vector<std::int32_t> words;
        for (int i = 0; i < count; ++i)
            words.push_back(PreferenceStore::GetCurrentInt(WordKey(i), 0));
        puzzle = DailyPuzzle::Unpack(words, error);
    }
    if (!puzzle)
        platform::Log::Warning(
            "DailyLevel: the preference store's daily level (\"" + std::string(kDayKey) + "\", \"" +
            kWordsKey + "\", \"daily_0\".. ) " + "is not one (" + error + "); making it again");
    return puzzle;
}

void Store(int day, const DailyPuzzle& puzzle) {
    using platform::PreferenceStore;
    const std::vector<std::int32_t> words = puzzle.Pack();
    for (std::size_t i = 0; i < words.size(); ++i)
        PreferenceStore::SetCurrentInt(WordKey(int(i)), words[i]);
    PreferenceStore::SetCurrentInt(kWordsKey, int(words.size()));
    // Last: a store cut short before it still reads as another day's, and is made again.
    PreferenceStore::SetCurrentInt(kDayKey, day);
}

// Puts the level text under the path that Play hands over later. Both a stored and a newly made
// puzzle must pass through here before they count as playable.
bool Register(int day, const DailyPuzzle& puzzle) {
    platform::Resources* resources = platform::Resources::Current();
    if (!resources) return false;
    std::string error;
    if (resources->AddTemplate(DailyLevel::ResourcePath(day), DailyLevel::LevelText(day, puzzle),
                               error))
        return true;
    platform::Log::Error("DailyLevel: " + error);
    return false;
}

}  // namespace

void DailyLevel::Describe(platform::ClassBuilder<DailyLevel>& c) {
    c.Field("Slice", &DailyLevel::Slice)
        .Field("WaitingSlice", &DailyLevel::WaitingSlice)
        .Field("LabelText", &DailyLevel::LabelText)
        .Field("MessageText", &DailyLevel::MessageText);
    c.Operation("PlayDaily", &DailyLevel::PlayDaily);
}

std::string DailyLevel::ResourcePath(int day) {
    return "LevelData/Daily " + platform::Calendar::DayText(day);
}

std::string DailyLevel::Label(int day) {
    return "Daily " + platform::Calendar::DayText(day);
}

std::string DailyLevel::StarsKey(int day) {
    return "daily_stars_" + std::to_string(day);
}

std::string DailyLevel::LevelText(int day, const DailyPuzzle& puzzle) {
    return LevelFile::Write(puzzle.model, puzzle.par,
                            DailyMaker::LevelTime(puzzle.model, puzzle.par), Label(day));
}

DailyLevel::SliceCost DailyLevel::Cost() {
    return State().cost;
}

const std::optional<DailyPuzzle>& DailyLevel::Puzzle() const {
    return State().puzzle;
}

bool DailyLevel::Waiting() const {
    return State().waiting;
}

void DailyLevel::Start() {
    if (platform::Text* t = MessageText.Get()) t->Object().SetActive(false);
    const std::optional<int> day = platform::Calendar::Today();
    Today& s = State();
    if (!day) return;
    // On the same day the maker, the puzzle and a failure are all kept, and an unfinished making
    // goes on. On another day the old state is dropped whole, with its maker.
    if (s.day != day) {  // a new day, or the first scene of the run
        s = Today{};
        s.day = day;
        s.puzzle = Stored(*day);
        // A stored puzzle that cannot be registered could not be played, so it is dropped and the
        // next line starts a new making.
        if (s.puzzle && !Register(*day, *s.puzzle)) s.puzzle.reset();
        if (!s.puzzle) s.maker = std::make_unique<DailyMaker>(*day);
    }
    // A press belongs to the scene in which it was made; without this, a making that ends in a
    // later scene would start the level unasked.
    s.waiting = false;
    ShowLabel();
}

void DailyLevel::Update() {
    Today& s = State();
    if (!s.maker) return;
    // At least one position per frame, so a slice set to 0 or below still moves the making
    // forward.
    const int slice = std::max(s.waiting ? WaitingSlice : Slice, 1);
    const auto began = std::chrono::steady_clock::now();
    const bool done = s.maker->Advance(std::size_t(slice));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    ++s.cost.slices;
    s.cost.totalMs += ms;
    s.cost.worstMs = std::max(s.cost.worstMs, ms);
    if (!done) return;
    s.cost.made = true;
    // Taken from the maker and not from the calendar, since the date may have changed while the
    // puzzle was being made.
    const int day = s.maker->Day();
    platform::Trace::Event("daily", {{"day", day},
                                     {"made", s.maker->Puzzle().has_value()},
                                     {"candidates", s.maker->Candidates()},
                                     {"positions", s.maker->PositionsSpent()}});
    if (s.maker->Puzzle() && Register(day, *s.maker->Puzzle())) {
        // Copied out before the maker is reset below, as the puzzle belongs to it until then.
        s.puzzle = s.maker->Puzzle();
        Store(day, *s.puzzle);
    } else {
        s.failed = true;
    }
    s.maker.reset();
    // By now either `puzzle` or `failed` is set, so this second call plays the level or reports
    // that there is none, and does not start waiting again.
    if (s.waiting) {
        s.waiting = false;
        PlayDaily();
    }
}

void DailyLevel::PlayDaily() {
    Today& s = State();
    if (!s.day) {
        platform::Log::Warning("DailyLevel: this run has no date (--date YYYY-MM-DD gives one)",
                               &Object());
        return Say("No date for a daily level");
    }
    // The order matters: a finished puzzle plays at once, a failure is final for the day, and
    // otherwise the press is noted, which also switches Update to the larger WaitingSlice.
    if (s.puzzle) return Play();
    if (s.failed) return Say("No daily level today");
    s.waiting = true;
    Say("Making today's level...");
}

void DailyLevel::Play() {
    // Needs a day to be set; PlayDaily has tested that before it calls.
    const int day = *State().day;
    SceneManagement::PlayOutsideCounter(ResourcePath(day), Label(day), StarsKey(day));
}

void DailyLevel::Say(const std::string& text) {
    if (platform::Text* t = MessageText.Get()) {
        t->text = text;
        t->Object().SetActive(true);
    }
}

void DailyLevel::ShowLabel() {
    platform::Text* t = LabelText.Get();
    const std::optional<int> day = State().day;
    if (!t || !day) return;
    // A missing entry reads as 0, and a stored value outside 0 to 3 is brought into that range.
    const int stars = std::clamp(platform::PreferenceStore::GetCurrentInt(StarsKey(*day), 0), 0, 3);
    std::string label = "Daily";
    // Only the first star carries a space before it, so two stars give "Daily ★★" and none leaves
    // plain "Daily".
    for (int i = 0; i < stars; ++i) label += i ? "\u2605" : " \u2605";
    t->text = label;
}

}  // namespace dockyard
