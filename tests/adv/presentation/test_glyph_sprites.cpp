/*
 * Checks the sprites that bring single glyphs in and out: which class the factory makes for a
 * type, and which fade factor each update gives. Make puts a sprite over a picture at alpha 256,
 * so the alpha read back equals the factor, and Steps records it update by update. The user value
 * is the length of a fade in updates.
 */
#include "engine/adv/presentation/CGlyphFadeSprite.h"
#include "engine/adv/presentation/CGlyphSprite.h"
#include "engine/adv/presentation/CGlyphSpriteFactory.h"
#include "engine/graphics/CSurface.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Sprites go back through a factory, not through plain delete. A temporary one will do, so a
// sprite need not be released by the instance that made it.
struct Release {
    void operator()(CAnimSprite* sprite) const { CGlyphSpriteFactory().Release(sprite); }
};
using GlyphSprite = std::unique_ptr<CAnimSprite, Release>;

// A sprite of the type over a small picture at alpha 256, so that its drawn
// alpha is its fade factor.
GlyphSprite Make(int32_t type, int32_t userValue, CSurface& picture)
{
    GlyphSprite sprite(CGlyphSpriteFactory().Create(type));
    // The sprite is given the address of the picture, so the tests declare the picture first and
    // it is destroyed last.
    sprite->SetSurface(&picture);
    sprite->SetAlpha(256);
    sprite->SetUserValue(userValue);
    return sprite;
}

// The factors after each of `updates` updates.
std::vector<int32_t> Steps(CAnimSprite& sprite, int updates)
{
    // Reads after stepping, so the starting factor is not in the result; tests that need it read
    // it before calling this.
    std::vector<int32_t> factors;
    for (int i = 0; i < updates; ++i) {
        sprite.Update();
        factors.push_back(sprite.GetAlpha());
    }
    return factors;
}

} // namespace

TEST(GlyphSpriteFactory, TypeOneFadesEveryOtherTypeIsPlain)
{
    const struct {
        int32_t type;
        bool fades;
    } types[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    CGlyphSpriteFactory factory;
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        GlyphSprite sprite(factory.Create(t.type));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(dynamic_cast<CGlyphFadeSprite*>(sprite.get()) != nullptr, t.fades);
        EXPECT_EQ(dynamic_cast<CGlyphSprite*>(sprite.get()) != nullptr, !t.fades);
    }
    // Releasing null is allowed.
    factory.Release(nullptr);
}

TEST(GlyphSprite, FadeFactorsPerUpdate)
{
    CSurface picture;
    ASSERT_TRUE(picture.Create(8, 8, 32, false));
    const struct {
        const char* name;
        int32_t type;
        int32_t userValue;
        bool appear;
        // A fade of n updates has factor 256 * k / n after update k, rounded down: 51 for the
        // first of 5. Fading out subtracts that from 256, which gives 205. The last update lands
        // exactly on 256 or 0. A length of 0 counts as 1, and a negative one by its size.
        std::vector<int32_t> factors; // after each update; the run ends on the last
    } cases[] = {
        {"fade in over 5", 1, 5, true, {51, 102, 153, 204, 256}},
        {"fade out over 5", 1, 5, false, {205, 154, 103, 52, 0}},
        {"fade in, 0 counts as 1", 1, 0, true, {256}},
        {"fade in, -1 as 1", 1, -1, true, {256}},
        {"fade out, 0 counts as 1", 1, 0, false, {0}},
        {"fade out, -1 as 1", 1, -1, false, {0}},
        {"fade in, -3 as 3", 1, -3, true, {85, 170, 256}},
        {"plain in", 0, 5, true, {256}},
        {"plain out", 2, 5, false, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlyphSprite sprite = Make(c.type, c.userValue, picture);
        if (c.appear) {
            sprite->Appear();
        } else {
            sprite->Disappear();
        }
        // The begin hook sets the starting factor before any update.
        EXPECT_EQ(sprite->GetAlpha(), c.type == 1 ? (c.appear ? 0 : 256) : 256);
        // Holds for plain sprites too: their run lasts one update, and a plain one that disappears
        // keeps 256 until that update.
        EXPECT_TRUE(sprite->IsAnimating());
        const int count = static_cast<int>(c.factors.size());
        EXPECT_EQ(Steps(*sprite, count), c.factors);
        EXPECT_FALSE(sprite->IsAnimating());
        // Idle afterwards: the factor stays.
        EXPECT_EQ(Steps(*sprite, 2), std::vector<int32_t>(2, c.factors.back()));
    }
}

TEST(GlyphSprite, AppearDuringAFadeRestartsIt)
{
    CSurface picture;
    ASSERT_TRUE(picture.Create(8, 8, 32, false));
    GlyphSprite sprite = Make(1, 4, picture);
    sprite->Disappear();
    Steps(*sprite, 2);
    // Two of four steps out: 256 - 128.
    EXPECT_EQ(sprite->GetAlpha(), 128);
    // The run in progress ends (factor 0), the new one starts from 0.
    sprite->Appear();
    EXPECT_EQ(sprite->GetAlpha(), 0);
    // A full run of four updates, not the remainder of the old one.
    EXPECT_EQ(Steps(*sprite, 4), (std::vector<int32_t>{64, 128, 192, 256}));
}
