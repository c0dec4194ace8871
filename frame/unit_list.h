// The 22 report units in the order of the export table, as X(export prefix, unit function).
// Each unit's source file defines `const frame::UnitDef& <unit function>()`.
#ifndef QZV_FRAME_UNIT_LIST_H_
#define QZV_FRAME_UNIT_LIST_H_

// Expands the caller's macro once per row with nothing between the expansions, so that macro must
// supply its own separator, as the trailing comma in frame/unit.cpp does. AllUnits there uses just
// the second argument and keeps the row order; FindUnit also turns the first into text and returns
// the first row whose prefix or unit name matches exactly. The two arguments may differ in case
// (BHMC, bhmc), so neither can be derived from the other. Every row but the last needs its
// backslash.
#define QZV_FOR_EACH_UNIT(X)                             \
  X(CTJJ_YSB1, CTJJ_YSB1_Unit)                           \
  X(CTJJ_YSB2, CTJJ_YSB2_Unit)                           \
  X(CTJJ_YSB3, CTJJ_YSB3_Unit)                           \
  X(CTJJ_YSB4, CTJJ_YSB4_Unit)                           \
  X(CTJJ_YSB5, CTJJ_YSB5_Unit)                           \
  X(GB_ZSGCYSB, GB_ZSGCYSB_Unit)                         \
  X(GB_ZSGCLYLB, GB_ZSGCLYLB_Unit)                       \
  X(GB_ZHDJYSFXB, GB_ZHDJYSFXB_Unit)                     \
  X(ZYCLTJB, ZYCLTJB_Unit)                               \
  X(GB_FBFXGCLZHDJJSB, GB_FBFXGCLZHDJJSB_Unit)           \
  X(GB_FBFXGCLZHDJJSB_BHMC, GB_FBFXGCLZHDJJSB_bhmc_Unit) \
  X(GB_ZYCLTJB_HZJC, GB_ZYCLTJB_HZJC_Unit)               \
  X(GB_FBFXGCLQDJJB_HBZ, GB_FBFXGCLQDJJB_HBZ_Unit)       \
  X(GB_GCLQDMXB_HZCF, GB_GCLQDMXB_HZCF_Unit)             \
  X(FBFXGCLQDZHDJFXB, FBFXGCLQDZHDJFXB_Unit)             \
  X(GB_FBFXGCLQDJJB_HFB, GB_FBFXGCLQDJJB_HFB_Unit)       \
  X(GB_FBFXGCLQDJJB, GB_FBFXGCLQDJJB_Unit)               \
  X(FBFXGCLQDZHDJFXB5, FBFXGCLQDZHDJFXB5_Unit)           \
  X(FBFXGCLQDZHDJFXB6, FBFXGCLQDZHDJFXB6_Unit)           \
  X(GB_ZYCLJGB_HZJC, GB_ZYCLJGB_HZJC_Unit)               \
  X(OT_SBMXB, OT_SBMXB_Unit)                             \
  X(OT_WJJCHZB, OT_WJJCHZB_Unit)

#endif  // QZV_FRAME_UNIT_LIST_H_
