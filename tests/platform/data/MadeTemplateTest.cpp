// Templates made at run time from text: kept under their resource path as if a file were
// there (a file of that path is then not read), refused with the path and the place when the
// text does not build, and never replaced once kept.
#include <gtest/gtest.h>

#include <string>

#include "platform/AssetsFolder.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Resources.h"

namespace {

using platform::Resources;
using testing_assets::AssetsFolder;

TEST(MadeTemplateTest, IsLoadedByItsPathBeforeAnyFileThere) {
    AssetsFolder folder;
    folder.Write("Resources/LevelData/Made.json", R"({"root": {"name": "From the file"}})");
    Resources resources(folder.Assets());
    std::string error;
    ASSERT_TRUE(resources.AddTemplate("LevelData/Made", R"({"root": {"name": "Made"}})", error))
        << error;
    EXPECT_TRUE(resources.HasTemplate("LevelData/Made"));
    const platform::SceneObject* root = resources.LoadTemplate("LevelData/Made", error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->name, "Made");
    // Once kept, a second text under the path changes nothing.
    EXPECT_TRUE(resources.AddTemplate("LevelData/Made", R"({"root": {"name": "Other"}})", error));
    EXPECT_EQ(resources.LoadTemplate("LevelData/Made", error)->name, "Made");
}

struct BadText {
    const char* text;
    const char* says;
};

class MadeTemplateErrorTest : public ::testing::TestWithParam<BadText> {};

TEST_P(MadeTemplateErrorTest, IsRefusedNamingThePathAndThePlace) {
    AssetsFolder folder;
    Resources resources(folder.Assets());
    std::string error;
    EXPECT_FALSE(resources.AddTemplate("LevelData/Bad", GetParam().text, error));
    EXPECT_EQ(error.rfind("LevelData/Bad", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_FALSE(resources.HasTemplate("LevelData/Bad"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MadeTemplateErrorTest,
    ::testing::Values(BadText{"{\"root\": ", "parse"},
                      BadText{R"({"objects": []})", "unknown key \"objects\""},
                      BadText{R"({"root": {"components": [{"type": "NoSuchThing"}]}})",
                              "/root/components/0"}));

}  // namespace
