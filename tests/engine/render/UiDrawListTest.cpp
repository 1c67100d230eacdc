/*
 * Checks how a UI draw list turns quads and loose triangles into vertices, indices and draw
 * commands. Each test fills a fresh list and reads its public arrays back directly, without a
 * renderer. A command is a run of indices sharing texture, alpha-only flag and blend, so the tests
 * follow both the number of commands and the index range each one covers.
 */
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {

// Corner order is bottom left, top left, top right, bottom right, with y pointing up.
// FULL_IMAGE_UV is matched to it index by index.
const Vector2 QUAD[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

TEST(UiDrawListTest, QuadsShareACommandUntilTheDrawStateChanges) {
  Sprite atlas, flag;
  UiDrawList list;
  struct Step {
    const Sprite* tex;
    bool alphaOnly;
    UiBlend blend;
    size_t commandsAfter;
  };
  const Step steps[] = {
      {nullptr, false, UiBlend::Alpha, 1},
      {nullptr, false, UiBlend::Alpha, 1},  // same state: merged
      {&atlas, true, UiBlend::Alpha, 2},    // text
      {&atlas, true, UiBlend::Alpha, 2},
      {&atlas, false, UiBlend::Alpha, 3},    // same texture, not alpha-only
      {&flag, false, UiBlend::Alpha, 4},     // another texture
      {&flag, false, UiBlend::Additive, 5},  // another blend
      {nullptr, false, UiBlend::Alpha, 6},   // back to plain: a new command keeps the order
  };
  // All steps add to one list, so commandsAfter is a running total and the order of the table
  // matters.
  for (const Step& s : steps) {
    list.AddQuad(QUAD, UiDrawList::FULL_IMAGE_UV, Color::White(), s.tex, s.alphaOnly, s.blend);
    EXPECT_EQ(list.cmds.size(), s.commandsAfter);
  }
  EXPECT_EQ(list.vertices.size(), 4u * std::size(steps));
  uint32_t next = 0;
  for (const UiDrawCmd& c : list.cmds) {
    EXPECT_EQ(c.firstIndex, next) << "commands cover the indices in order, without gaps";
    next += c.indexCount;
  }
  EXPECT_EQ(next, list.indices.size());
  // The first two steps share a state: two quads of two triangles each give 2 * 6 = 12 indices.
  EXPECT_EQ(list.cmds[0].indexCount, 12u);
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(list.vertices.empty());
}

TEST(UiDrawListTest, QuadCornersKeepTheirOrderAndColour) {
  UiDrawList list;
  list.AddQuad(QUAD, UiDrawList::FULL_IMAGE_UV, {1.5f, 0.5f, 0.25f, -0.1f}, nullptr);
  ASSERT_EQ(list.vertices.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.vertices[static_cast<size_t>(i)].x, QUAD[i].x);
    EXPECT_EQ(list.vertices[static_cast<size_t>(i)].y, QUAD[i].y);
    EXPECT_EQ(list.vertices[static_cast<size_t>(i)].u, UiDrawList::FULL_IMAGE_UV[i].x);
    EXPECT_EQ(list.vertices[static_cast<size_t>(i)].v, UiDrawList::FULL_IMAGE_UV[i].y);
  }
  EXPECT_EQ(list.vertices[0].r, 1.5f) << "colours stay unclamped in the list";
  EXPECT_EQ(list.vertices[0].a, -0.1f);
  // The image's top row (v = 0) is at the top corners.
  EXPECT_EQ(list.vertices[1].v, 0.0f);
  EXPECT_EQ(list.vertices[0].v, 1.0f);
}

TEST(UiDrawListTest, TrianglesAreOffsetAndBadOnesDropped) {
  UiDrawList list;
  list.AddQuad(QUAD, UiDrawList::FULL_IMAGE_UV, Color::White(), nullptr);
  const UiVertex fan[4] = {
      {5, 5, 0, 0, 1, 1, 1, 1}, {9, 5, 0, 0, 1, 1, 1, 1}, {9, 9, 0, 0, 1, 1, 1, 1}, {5, 9, 0, 0, 1, 1, 1, 1}};
  // The quad already holds vertices 0 to 3, so the fan's indices shift by 4. Triangle 0, 2, 7 goes
  // because the fan has only four vertices, and the last 1 belongs to no full triangle; 0, 1, 2
  // and 0, 2, 3 become 4, 5, 6 and 4, 6, 7.
  const uint32_t tris[] = {0, 1, 2, 0, 2, 7, 0, 2, 3, 1};  // one bad index, one loose index
  list.AddTriangles(fan, tris, nullptr);
  ASSERT_EQ(list.cmds.size(), 1u) << "same state as the quad: merged";
  EXPECT_EQ(list.cmds[0].indexCount, 6u + 6u);
  const std::vector<uint32_t> tail(list.indices.end() - 6, list.indices.end());
  EXPECT_EQ(tail, (std::vector<uint32_t>{4, 5, 6, 4, 6, 7}));

  UiDrawList empty;
  const uint32_t bad[] = {0, 1, 9};
  empty.AddTriangles(fan, bad, nullptr);
  EXPECT_TRUE(empty.cmds.empty()) << "nothing drawable, no command";
}

}  // namespace
}  // namespace engine
