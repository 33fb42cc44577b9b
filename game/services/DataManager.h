// The coin and gem balances. They live only in the preference store, so they outlive the
// scene; every change reaches the heads-up labels and raises an event.
#pragma once

#include "game/base/Manager.h"
#include "game/services/MoneyType.h"
#include "platform/core/Action.h"
#include "platform/media/Assets.h"

namespace dockyard {

class DataManager : public Manager<DataManager> {
public:
    platform::AssetRef<platform::Sprite> CoinIcon;
    platform::AssetRef<platform::Sprite> GemIcon;
    platform::Action<> OnEarnedCoin;
    platform::Action<> OnSpentCoin;
    platform::Action<> OnEarnedGem;
    platform::Action<> OnSpentGem;

    // Read from and written to the store ("coin", "gem") at every use.
    int Coin() const;
    void SetCoin(int value);
    int Gem() const;
    void SetGem(int value);

    void AddCoin(int amount);
    void AddGem(int amount);
    bool MoneyIsEnough(int price, MoneyType moneyType) const;
    bool CheckAndSpendMoney(int price, MoneyType moneyType);
    platform::AssetRef<platform::Sprite> GetMoneyIcon(MoneyType type) const;

    static void Describe(platform::ClassBuilder<DataManager>& c);

protected:
    void Start() override;
};

}  // namespace dockyard
