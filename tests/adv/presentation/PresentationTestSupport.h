#pragma once

#include "engine/graphics/CAnimSprite.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/platform/TextEncoding.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace presentation_test {

// Shift-JIS from UTF-8 source text.
inline std::string Sjis(const char* utf8)
{
    return platform::Utf8ToCp932(utf8);
}

// An animated sprite's fade factor, read as its drawn alpha under alpha 256.
inline int32_t Factor(CAnimSprite* sprite)
{
    return sprite ? sprite->GetAlpha() : -1;
}

// The opacity kernels read the blend tables.
class PresentationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
};

} // namespace presentation_test
