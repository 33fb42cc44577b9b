/*
 * Keeps two balances in the preference store and changes them through AddCoin and AddGem. Both
 * write the new balance, refresh its label and then raise an earned or a spent event by the sign
 * of the amount. Spending is a check followed by adding the negated price, so it takes the same
 * route.
 */
#include "game/services/DataManager.h"

#include <cstdint>

#include "game/services/UIManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/data/PreferenceStore.h"

namespace dockyard {
namespace {

// Balances are 32-bit and wrap on overflow rather than invoke undefined behaviour.
int WrapAdd(int a, int b) {
    // Example: 2147483647 + 1 gives -2147483648.
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
// The lowest 32-bit value has no positive counterpart and comes back unchanged.
int WrapNegate(int a) {
    return static_cast<int>(0u - static_cast<std::uint32_t>(a));
}

}  // namespace

void DataManager::Describe(platform::ClassBuilder<DataManager>& c) {
    c.Field("CoinIcon", &DataManager::CoinIcon).Field("GemIcon", &DataManager::GemIcon);
    c.Operation("AddCoin", &DataManager::AddCoin).Operation("AddGem", &DataManager::AddGem);
}

int DataManager::Coin() const {
    return platform::PreferenceStore::GetCurrentInt("coin");
}
void DataManager::SetCoin(int value) {
    platform::PreferenceStore::SetCurrentInt("coin", value);
}
int DataManager::Gem() const {
    return platform::PreferenceStore::GetCurrentInt("gem");
}
void DataManager::SetGem(int value) {
    platform::PreferenceStore::SetCurrentInt("gem", value);
}

void DataManager::Start() {
    // Adding 0 leaves the balance alone and raises no event but fills in the label. It needs the
    // UIManager to exist by now, as its instance is used without a test.
    AddCoin(0);
    AddGem(0);
}

void DataManager::AddCoin(int amount) {
    // The store is written first and the event raised last, so listeners that read the balance see
    // the new one.
    SetCoin(WrapAdd(Coin(), amount));
    UIManager::Instance()->UpdateCoinText(static_cast<float>(Coin()));
    if (amount > 0)
        OnEarnedCoin.Invoke();
    else if (amount < 0)
        OnSpentCoin.Invoke();
}

void DataManager::AddGem(int amount) {
    SetGem(WrapAdd(Gem(), amount));
    UIManager::Instance()->UpdateGemText(static_cast<float>(Gem()));
    if (amount > 0)
        OnEarnedGem.Invoke();
    else if (amount < 0)
        OnSpentGem.Invoke();
}

bool DataManager::MoneyIsEnough(int price, MoneyType moneyType) const {
    switch (moneyType) {
        case MoneyType::Gem:
            // A price equal to the balance can be paid.
            return Gem() >= price;
        case MoneyType::Coin:
            return Coin() >= price;
    }
    return false;
}

// With 30 coins and a price of 10, AddCoin receives -10, which leaves 20 and raises the spent
// event. A price of 0 succeeds without an event on any balance that is not negative. When it
// returns false, nothing has changed.
bool DataManager::CheckAndSpendMoney(int price, MoneyType moneyType) {
    if (!MoneyIsEnough(price, moneyType)) return false;
    if (moneyType == MoneyType::Gem)
        AddGem(WrapNegate(price));
    else
        AddCoin(WrapNegate(price));
    return true;
}

platform::AssetRef<platform::Sprite> DataManager::GetMoneyIcon(MoneyType type) const {
    switch (type) {
        case MoneyType::Gem:
            return GemIcon;
        case MoneyType::Coin:
            return CoinIcon;
    }
    // A value outside the two listed types gets an empty reference.
    return nullptr;
}

}  // namespace dockyard
