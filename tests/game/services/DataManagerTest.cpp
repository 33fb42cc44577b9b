// Coin and gem balances: the store as the only copy, the labels after every change, the
// events, affordability and spending.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/services/DataManager.h"
#include "game/services/UIManager.h"
#include "platform/media/Assets.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::DataManager;
using dockyard::MoneyType;
using dockyard::UIManager;
using platform::Text;

// Balance events as they were raised, each with what the label and the store held then.
struct Raised {
    // The name is the one handed to Listen, such as "EarnedCoin", so one list can hold the events
    // of both currencies in the order they came.
    std::string event;
    std::string label;
    int balance;
    // Comparing whole lists with this checks the number of events, their order, and the label and
    // balance at each one in a single expectation.
    friend bool operator==(const Raised&, const Raised&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the entries when two
// event lists differ.
void PrintTo(const Raised& r, std::ostream* os) {
    *os << r.event << " (label " << r.label << ", balance " << r.balance << ")";
}

class DataManagerTest : public gametest::GameFixture {
protected:
    // No frame runs here, so a test can still write balances to the store before the start step
    // reads them.
    DataManagerTest() { BuildScene(); }

    // The HUD with its two labels and the currency service, started by one frame.
    void BuildScene() {
        // The object stays inactive until the labels and listeners are attached; SetActive comes
        // last so that the components never start half wired.
        platform::SceneObject& services = CreateInactive("Services");
        ui = services.AddComponent<UIManager>();
        data = services.AddComponent<DataManager>();
        coinLabel = GetScene().CreateObject("CoinText").AddComponent<Text>();
        gemLabel = GetScene().CreateObject("GemText").AddComponent<Text>();
        // A marker neither label would show for a balance, so a test can tell that the start step
        // has not written yet.
        coinLabel->text = gemLabel->text = "unset";
        ui->CoinText = *coinLabel;
        ui->GemText = *gemLabel;
        // Subscribing before activation means that an event raised during start would be recorded
        // too, which is what lets tests claim there was none.
        Listen("EarnedCoin", data->OnEarnedCoin, coinLabel, &DataManager::Coin);
        Listen("SpentCoin", data->OnSpentCoin, coinLabel, &DataManager::Coin);
        Listen("EarnedGem", data->OnEarnedGem, gemLabel, &DataManager::Gem);
        Listen("SpentGem", data->OnSpentGem, gemLabel, &DataManager::Gem);
        services.SetActive(true);
    }

    // Label and balance are read inside the callback, not afterwards. A service that raised the
    // event before updating its label would therefore leave the old text in the record.
    void Listen(std::string name, platform::Action<>& event, Text* label,
                int (DataManager::*balance)() const) {
        DataManager* d = data;
        event += [this, name, label, d, balance] {
            raised.push_back({name, label->text, (d->*balance)()});
        };
    }

    // The scene of a later run: everything rebuilt, the store read back from disk.
    void Reload() {
        // The old scene goes first, so no component of it is alive when the store is reopened. The
        // event list is emptied before the rebuild, so whatever it holds afterwards comes from the
        // new scene's start.
        GetScene().Clear();
        ReopenStore();
        raised.clear();
        BuildScene();
        Frames(1);
    }

    // BuildScene sets these four again on every call, so a copy taken before Reload points into
    // the scene that was cleared. The null initialisers run before the constructor body and do not
    // undo its work.
    UIManager* ui = nullptr;
    DataManager* data = nullptr;
    Text* coinLabel = nullptr;
    Text* gemLabel = nullptr;
    std::vector<Raised> raised;
};

TEST_F(DataManagerTest, FirstRunShowsZeroOnBothLabelsWithoutEvents) {
    EXPECT_EQ(coinLabel->text, "unset");  // shown by the start step, not before
    Frames(1);
    EXPECT_EQ(coinLabel->text, "$0");
    EXPECT_EQ(gemLabel->text, "$0");
    EXPECT_EQ(data->Coin(), 0);
    EXPECT_EQ(data->Gem(), 0);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(AllLines(), 0);
}

TEST_F(DataManagerTest, StartShowsTheStoredBalances) {
    // Written before the first frame, these are what the start step finds: 1500 is shown as 1.5
    // thousand, and 1234567 is rounded to 1.23 million.
    Prefs().SetInt("coin", 1500);
    Prefs().SetInt("gem", 1234567);
    Frames(1);
    EXPECT_EQ(coinLabel->text, "$1.5K");
    EXPECT_EQ(gemLabel->text, "$1.23M");
    EXPECT_TRUE(raised.empty());
}

// One currency through its own operations; the other must not move.
struct Currency {
    // Also the tail of the event names ("Earned" + "Coin") and of the generated test names, so it
    // has to be a plain alphanumeric word.
    const char* name;
    void (DataManager::*add)(int);
    int (DataManager::*balance)() const;
    MoneyType type;
    const char* key;
    const char* otherKey;
};

// Keeps GoogleTest from printing the parameter as raw bytes, which it does for a type it cannot
// print.
void PrintTo(const Currency& c, std::ostream* os) {
    *os << c.name;
}

const Currency kCoin{"Coin", &DataManager::AddCoin, &DataManager::Coin, MoneyType::Coin, "coin",
                     "gem"};
const Currency kGem{"Gem", &DataManager::AddGem, &DataManager::Gem, MoneyType::Gem, "gem", "coin"};

class CurrencyTest : public DataManagerTest, public ::testing::WithParamInterface<Currency> {
protected:
    // The start step is over before each test body, so both labels read "$0" and later writes to
    // the store do not reach them by themselves.
    CurrencyTest() { Frames(1); }
    // Through a local: g++ 12's vptr check misreports `member->*method` inside a fixture.
    void Add(int amount) {
        DataManager* d = data;
        (d->*GetParam().add)(amount);
    }
    int Balance() {
        DataManager* d = data;
        return (d->*GetParam().balance)();
    }
    Text& OwnLabel() { return GetParam().type == MoneyType::Coin ? *coinLabel : *gemLabel; }
    Text& OtherLabel() { return GetParam().type == MoneyType::Coin ? *gemLabel : *coinLabel; }
    std::string Earned() { return std::string("Earned") + GetParam().name; }
    std::string Spent() { return std::string("Spent") + GetParam().name; }
};

TEST_P(CurrencyTest, AddingRaisesEarnedOrSpentAfterTheLabelShowsTheNewBalance) {
    // Written behind the service's back: the other label must still read "$0" at the end, which
    // shows that Add refreshes only its own label.
    Prefs().SetInt(GetParam().otherKey, 7);
    Add(1500);
    Add(-200);
    Add(0);
    EXPECT_EQ(Balance(), 1300);
    // The default of -1 tells a missing key from a stored balance.
    EXPECT_EQ(Prefs().GetInt(GetParam().key, -1), 1300);
    EXPECT_EQ(OwnLabel().text, "$1.3K");
    // Three calls give two entries: 0 + 1500 = 1500 is earned, 1500 - 200 = 1300 is spent, and the
    // amount of 0 raises nothing.
    EXPECT_EQ(raised, (std::vector<Raised>{{Earned(), "$1.5K", 1500}, {Spent(), "$1.3K", 1300}}));
    // An amount of 0 still refreshes the label from the store.
    Prefs().SetInt(GetParam().key, 99999);
    Add(0);
    // 99.999 thousand rounds up to 100 at three significant digits.
    EXPECT_EQ(OwnLabel().text, "$100K");
    EXPECT_EQ(raised.size(), 2u);

    EXPECT_EQ(OtherLabel().text, "$0");
    EXPECT_EQ(Prefs().GetInt(GetParam().otherKey, -1), 7);
}

TEST_P(CurrencyTest, NegativeAmountGoesBelowZero) {
    // Adding does not clamp or refuse; only CheckAndSpendMoney compares with the balance.
    Add(-20);
    EXPECT_EQ(Balance(), -20);
    EXPECT_EQ(OwnLabel().text, "$-20");
    EXPECT_EQ(raised, (std::vector<Raised>{{Spent(), "$-20", -20}}));
}

TEST_P(CurrencyTest, BalanceWrapsAtTheEdgesOfThirtyTwoBits) {
    Prefs().SetInt(GetParam().key, INT_MAX);
    Add(1);
    EXPECT_EQ(Balance(), INT_MIN);
    // Unlike the positive balance below, this one is written out in full, without a suffix.
    EXPECT_EQ(OwnLabel().text, "$-2147483648");
    Add(-1);
    EXPECT_EQ(Balance(), INT_MAX);
    EXPECT_EQ(OwnLabel().text, "$2.15B");  // the float nearest to INT_MAX is 2^31
    // Paying a price of INT_MIN negates it without overflow; the balance wraps.
    Prefs().SetInt(GetParam().key, 0);
    // Affordable because 0 >= INT_MIN. Negated with wrapping, INT_MIN is itself, and 0 + INT_MIN
    // is the balance expected next.
    EXPECT_TRUE(data->CheckAndSpendMoney(INT_MIN, GetParam().type));
    EXPECT_EQ(Balance(), INT_MIN);
}

TEST_P(CurrencyTest, PriceEqualToTheBalanceIsPaidAndLeavesZero) {
    Add(50);
    // Drops the earned event of the setup, so the list holds only what the payment raises.
    raised.clear();
    EXPECT_TRUE(data->MoneyIsEnough(50, GetParam().type));
    EXPECT_TRUE(data->CheckAndSpendMoney(50, GetParam().type));
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(OwnLabel().text, "$0");
    EXPECT_EQ(raised, (std::vector<Raised>{{Spent(), "$0", 0}}));
}

TEST_P(CurrencyTest, PriceOfZeroIsAffordableAndChangesNothing) {
    // Affordable means balance >= price, so a debt (-5) makes even a price of 0 unaffordable.
    for (int start : {0, 50, -5}) {
        Prefs().SetInt(GetParam().key, start);
        // Brings the label in line with the value just written to the store, without raising an
        // event.
        Add(0);
        raised.clear();
        EXPECT_EQ(data->MoneyIsEnough(0, GetParam().type), start >= 0) << start;
        EXPECT_EQ(data->CheckAndSpendMoney(0, GetParam().type), start >= 0) << start;
        EXPECT_EQ(Balance(), start);
        EXPECT_TRUE(raised.empty()) << start;
    }
    // The last start value was -5, and the refused payment left its label alone.
    EXPECT_EQ(OwnLabel().text, "$-5");
}

TEST_P(CurrencyTest, PriceAboveTheBalanceIsRefusedAndTouchesNothing) {
    Add(50);
    raised.clear();
    // The label already read "$50", so rewriting the same balance would go unnoticed; the marker
    // exposes any write at all.
    OwnLabel().text = "before";
    OtherLabel().text = "before";
    EXPECT_FALSE(data->MoneyIsEnough(51, GetParam().type));
    EXPECT_FALSE(data->CheckAndSpendMoney(51, GetParam().type));
    EXPECT_FALSE(data->CheckAndSpendMoney(INT_MAX, GetParam().type));
    EXPECT_EQ(Balance(), 50);
    EXPECT_EQ(OwnLabel().text, "before");
    EXPECT_EQ(OtherLabel().text, "before");
    EXPECT_TRUE(raised.empty());
}

// The lambda turns the parameter into the test name's suffix, which must be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Both, CurrencyTest, ::testing::Values(kCoin, kGem),
                         [](const ::testing::TestParamInfo<Currency>& p) { return p.param.name; });

TEST_F(DataManagerTest, EachCurrencyIsPricedAgainstItsOwnBalance) {
    Frames(1);
    data->AddCoin(50);
    data->AddGem(7);
    EXPECT_TRUE(data->MoneyIsEnough(7, MoneyType::Gem));
    EXPECT_FALSE(data->MoneyIsEnough(8, MoneyType::Gem));
    EXPECT_TRUE(data->MoneyIsEnough(50, MoneyType::Coin));
    EXPECT_FALSE(data->MoneyIsEnough(51, MoneyType::Coin));

    raised.clear();
    // 20 lies between the 7 gems and the 50 coins, so a mix-up of the two balances would change
    // one of these answers.
    EXPECT_FALSE(data->CheckAndSpendMoney(20, MoneyType::Gem));
    EXPECT_TRUE(data->CheckAndSpendMoney(20, MoneyType::Coin));
    EXPECT_TRUE(data->CheckAndSpendMoney(5, MoneyType::Gem));
    EXPECT_EQ(data->Coin(), 30);
    EXPECT_EQ(data->Gem(), 2);
    EXPECT_EQ(coinLabel->text, "$30");
    EXPECT_EQ(gemLabel->text, "$2");
    EXPECT_EQ(raised, (std::vector<Raised>{{"SpentCoin", "$30", 30}, {"SpentGem", "$2", 2}}));

    // A value outside the enumeration is never affordable and pays nothing.
    const auto unknown = static_cast<MoneyType>(2);
    // Both balances (30 and 2) would cover a price of 0, so the refusal can only come from the
    // type.
    EXPECT_FALSE(data->MoneyIsEnough(0, unknown));
    EXPECT_FALSE(data->CheckAndSpendMoney(0, unknown));
    EXPECT_EQ(data->Coin(), 30);
    EXPECT_EQ(data->Gem(), 2);
}

TEST_F(DataManagerTest, BalancesLiveInTheStoreAndOutlastTheScene) {
    Frames(1);
    data->AddCoin(120);
    data->AddGem(3);
    // No cached copy: a write to the store is what the service reads.
    Prefs().SetInt("coin", 121);
    EXPECT_EQ(data->Coin(), 121);

    Reload();
    EXPECT_EQ(data->Coin(), 121);
    EXPECT_EQ(data->Gem(), 3);
    EXPECT_EQ(coinLabel->text, "$121");
    EXPECT_EQ(gemLabel->text, "$3");
    EXPECT_TRUE(raised.empty());
    // A second round shows that spending is kept as well: 3 - 1 = 2 after the reload.
    data->AddGem(-1);
    Reload();
    EXPECT_EQ(gemLabel->text, "$2");
}

TEST_F(DataManagerTest, MoneyIconPerCurrency) {
    auto coin = std::make_shared<platform::Sprite>();
    coin->name = "Coin";
    auto gem = std::make_shared<platform::Sprite>();
    gem->name = "Gem";
    data->CoinIcon = coin;
    data->GemIcon = gem;
    // Shared pointers compare by address, so the very same sprite has to come back, not an equal
    // one.
    EXPECT_EQ(data->GetMoneyIcon(MoneyType::Coin), coin);
    EXPECT_EQ(data->GetMoneyIcon(MoneyType::Gem), gem);
    EXPECT_EQ(data->GetMoneyIcon(static_cast<MoneyType>(2)), nullptr);
}

TEST_F(DataManagerTest, IconsAreAuthoredAssets) {
    folder.WritePng("Sprites/Coin.png");
    folder.WritePng("Sprites/Gem.png");
    folder.Write("Scenes/Money.json", R"({"objects": [{"name": "Bank", "components": [
        {"type": "DataManager", "fields": {"CoinIcon": "Sprites/Coin.png", "GemIcon": "Sprites/Gem.png"}}]}]})");
    // This also destroys the service that `data` points to, so the rest of the test uses the
    // loaded one.
    GetScene().Clear();
    ASSERT_TRUE(LoadScene("Money"));
    DataManager* bank = GetScene().FindByName("Bank")->GetComponent<DataManager>();
    // Stops the test before the lines below would dereference a null icon.
    ASSERT_TRUE(bank->GetMoneyIcon(MoneyType::Coin) && bank->GetMoneyIcon(MoneyType::Gem));
    EXPECT_EQ(bank->GetMoneyIcon(MoneyType::Coin)->path, "Sprites/Coin.png");
    EXPECT_EQ(bank->GetMoneyIcon(MoneyType::Gem)->path, "Sprites/Gem.png");
}

}  // namespace
