// The numbers 0 to 10 (glyph n shows the number n - 1): file names, store keys and the checkpoint, gate and rating tables.
#include "tracing/family_tables.h"

namespace tracing {

const FamilyDescription& numbers() {
  using namespace tables;
  static const FamilyDescription family{
      .lastGlyph = 11,
      .topBarNextWhileAtMost = 10,
      .arrowPicture = {"ph2_number_Arraw_", ".png"},
      .fillPicture = {"ph2_Fill_number_", ".png"},
      .outlinePicture = {"ph2_number_", ".png"},
      .glyphScaleX = 1,
      .glyphScaleY = 0.95,
      .storeFamily = shell::Family::NumberLetter,
      .glyphVoice = {"Number_", ".mp3"},
      .checkpointDoneSize = 51,
      .hitsOnTouchBegan = false,
      .logsWhilePainting = false,
      // Checkpoints in design coordinates, then the gated ones, the gates ({condition}, latch,
      // {released}) and the rating rule.
      .glyphs = {
      // 0 (1)
      glyph({{430, 666}, {360, 631}, {324, 549}, {325, 437}, {382, 363}, {484, 364}, {537, 427}, {550, 520}, {538, 578}, {498, 639}},
            {9}, {{{1}, 0, {9}}}, kTen),
      // 1 (2)
      glyph({{445, 664}, {447, 586}, {446, 513}, {445, 423}, {448, 357}},
            {}, {}, kExactly5Pass3),
      // 2 (3)
      glyph({{333, 617}, {388, 674}, {486, 676}, {542, 602}, {507, 515}, {456, 472}, {403, 428}, {355, 358}, {452, 333}, {542, 335}},
            {}, {}, kTen),
      // 3 (4)
      glyph({{356, 642}, {430, 685}, {521, 656}, {523, 577}, {458, 524}, {533, 491}, {553, 428}, {489, 334}, {416, 331}, {343, 390}},
            {}, {}, kTen),
      // 4 (5)
      glyph({{496, 671}, {428, 609}, {372, 535}, {297, 438}, {374, 425}, {445, 427}, {541, 425}, {499, 540}, {502, 457}, {502, 368}},
            {8, 9}, {{{5, 6}, 0, {8, 9}}}, kTen),
      // 5 (6)
      glyph({{343, 639}, {327, 533}, {411, 550}, {504, 525}, {535, 431}, {482, 347}, {383, 335}, {321, 380}, {426, 685}, {501, 683}},
            {}, {}, kTen),
      // 6 (7)
      glyph({{524, 647}, {439, 685}, {348, 636}, {324, 521}, {333, 415}, {386, 348}, {478, 340}, {537, 413}, {523, 500}, {429, 540}},
            {}, {}, kTen),
      // 7 (8)
      glyph({{348, 683}, {409, 683}, {482, 683}, {539, 671}, {507, 605}, {472, 556}, {443, 502}, {425, 459}, {401, 397}, {396, 356}},
            {}, {}, kTen),
      // 8 (9)
      glyph({{433, 682}, {338, 612}, {431, 524}, {521, 481}, {535, 398}, {474, 337}, {385, 340}, {333, 389}, {328, 468}, {523, 612}},
            {}, {}, kTen),
      // 9 (10)
      glyph({{537, 592}, {483, 669}, {381, 671}, {328, 568}, {396, 484}, {493, 503}, {542, 447}, {501, 366}, {425, 335}, {343, 373}},
            {}, {}, kTen),
      // 10 (11)
      glyph({{271, 657}, {273, 569}, {272, 466}, {271, 373}, {491, 666}, {409, 622}, {368, 515}, {392, 420}, {449, 360}, {573, 398}, {601, 498}, {569, 609}},
            {11}, {{{4}, 0, {11}}}, kTwelve),
      },
      .centreLines = numberCentreLines(),
  };
  return family;
}

}  // namespace tracing
