// The sample project: a small school building priced as a bill of quantities, in the host's six
// project tables, and the report database of code divisions that the host installs beside it.
//
// What the generator promises:
//   - the same options give the same rows, in the same order, and the same file bytes (its own
//     pseudo-random generator, integer arithmetic for every random choice, no clock);
//   - exactly `normLines` norm lines (lbbz 4) with key0 1, under divisions (lbbz 1), bill items
//     (lbbz 2) and content lines (lbbz 3) placed by key1..key4 the way the host places them;
//     a fixed measures block (key0 2) and other-items block (key0 3) with rows of kind 0;
//   - amounts consistent with the prices: every hj_* is RoundTo2(per-unit value × gcl); a bill
//     item's per-unit values are the sums of its norm lines' amounts over its quantity; a
//     division's amounts are the sums of its items' amounts;
//   - every norm line has consumption lines in qd_xhl (labour, materials, machines, and its
//     main materials with wcbz 1); the resource summary lists every resource of the catalogue,
//     with enough main materials, equipment and unpriced materials for several pages each.
#include "host/sample/sample_project.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/delphi_text.h"
#include "platform/db/sqlite_connection.h"

namespace qzv::sample {
namespace {

// SplitMix64: small, fast, and the same sequence on every platform and library version.
class Random {
 public:
  // The multiplication and the added constant wrap modulo 2^64, which unsigned arithmetic defines,
  // so any seed is accepted. Seed 0 starts from the added constant and so from a nonzero state.
  explicit Random(std::uint64_t seed)
      : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  // Advances the state by a fixed step and returns a scrambled copy of it. One call consumes one
  // step, so a call added or removed anywhere shifts the values drawn after it and with them the
  // generated rows.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number in [lo, hi].
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    // The range is inclusive, hence the + 1: Between(-50, 350) takes the remainder by 401, which
    // is 0 to 400, and adds -50. hi must not be below lo, as hi = lo - 1 would make the divisor 0.
    // Equal bounds return that bound but still consume one draw.
    return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // A number in [lo, hi] with the given number of decimals, drawn as a whole number of steps.
  double Decimal(double lo, double hi, int decimals) {
    // The bounds become whole steps first, so the choice is an integer one and both ends can come
    // up. With lo 600, hi 1500 and two decimals the draw is from 60000 to 150000, and a draw of
    // 61234 gives 612.34.
    const double scale = std::pow(10.0, decimals);
    const auto steps = Between(std::llround(lo * scale), std::llround(hi * scale));
    return static_cast<double>(steps) / scale;
  }

 private:
  std::uint64_t state_;
};

// std::round takes halves away from zero. Norm quantities and resource totals are kept to three
// decimals, consumption quantities to four.
double Round3(double x) { return std::round(x * 1000.0) / 1000.0; }
double Round4(double x) { return std::round(x * 10000.0) / 10000.0; }

// ---------------------------------------------------------------------------------------------
// Resource catalogue (rcjhz rows; the resources that qd_xhl lines consume)
// ---------------------------------------------------------------------------------------------

enum Category : int { kLabour = 1, kMaterial = 2, kMachine = 3, kMainMaterial = 5, kEquipment = 7 };

// A row of the resource list together with its running consumption. ysj is the budget price and
// scj the market price; an scj of 0 means not yet set, and Catalogue::Add fills it in. Norms refer
// to a resource by clbh, so that code must be unique in the catalogue.
struct Resource {
  std::string clbh, mc, xhgg, dw;
  int sclb = kMaterial;
  double ysj = 0, scj = 0;
  // These flags go to the rcjhz row as they are. wcbz here describes the resource and is separate
  // from the wcbz of a consumption line: rebar has 0 here, while its qd_xhl lines carry 1.
  int scbz = 0, zcbz = 0, wcbz = 0;
  double consumed = 0;  // summed over the qd_xhl lines written
  // Kept apart from consumed so that a resource whose rounded quantities add up to 0 still counts
  // as used and is not given an invented quantity.
  bool used = false;
};

// One kind of resource in several sizes, expanded by AddFamily to one Resource per size. The order
// of sizes matters twice: the index sets the price, and MainUse picks sizes by the same index, so
// a size inserted in the middle shifts the ranges used by the norms.
struct Family {
  const char* key;
  const char* mc;
  const char* dw;
  std::vector<const char*> sizes;
  // A negative step makes later sizes cheaper: rebar starts at 3600 with step -10, so its twelfth
  // size, k = 11, costs 3490.
  double basePrice, step;  // budget price of size k: basePrice + step * k
  int scbz, wcbz;
};

// Builds the whole resource list in its constructor and hands out references to its entries, by
// code through index_ or by family and size through families_. Nothing is added after
// construction, so the vector does not reallocate and the pointers that WriteNorm keeps stay
// valid. Callers do change entries: the consumption totals are written straight into them.
class Catalogue {
 public:
  // The order of these five calls fixes both the order of the rcjhz rows and the random sequence,
  // because each added resource draws one price drift from the generator shared with
  // ProjectWriter. Moving or adding a resource changes later market prices and the quantities
  // drawn for the bill.
  explicit Catalogue(Random& random) : random_(random) {
    AddLabour();
    AddMaterials();
    AddMachines();
    AddMainMaterials();
    AddEquipment();
  }
  std::vector<Resource>& all() { return resources_; }
  // at() throws std::out_of_range for a code that is not in the catalogue, so a mistyped code in a
  // norm stops the generation instead of yielding an empty resource.
  Resource& Get(const std::string& clbh) { return resources_[index_.at(clbh)]; }
  // The resource of family `key` with size index k (within the family).
  Resource& Member(const std::string& key, int k) { return resources_[families_.at(key).at(k)]; }
  int FamilySize(const std::string& key) const {
    return static_cast<int>(families_.at(key).size());
  }

 private:
  // Takes the finished resource, sets its market price and files it under its code. One drift is
  // drawn for each resource even when scj is already set, so a preset price would not shift the
  // sequence for the resources after it.
  void Add(Resource r) {
    // Market prices drift from the budget prices by -5% to +35%, in whole tenths of a percent.
    const double drift = static_cast<double>(random_.Between(-50, 350)) / 1000.0;
    // With a budget price of 66.00 a draw of 100 means a drift of 0.1 and a market price of 72.60;
    // the extreme draws give 62.70 and 89.10.
    if (r.scj == 0) r.scj = RoundTo2(r.ysj * (1.0 + drift));
    // The size before push_back is the position the resource is about to take. The index entry
    // must also come first because push_back moves r, after which r.clbh can no longer be relied
    // on.
    index_[r.clbh] = resources_.size();
    resources_.push_back(std::move(r));
  }
  // Adds a resource outside any family, so it can be found by Get but not by Member. scj stays 0,
  // which lets Add derive the market price, and wcbz stays 0 as well.
  void Simple(const char* clbh, const char* mc, const char* xhgg, const char* dw, int sclb,
              double ysj, int scbz = 0, int zcbz = 0) {
    Resource r;
    r.clbh = clbh, r.mc = mc, r.xhgg = xhgg, r.dw = dw, r.sclb = sclb, r.ysj = ysj;
    r.scbz = scbz, r.zcbz = zcbz;
    Add(std::move(r));
  }

  // Each chapter names one of these codes as its labour resource, and WriteNorm prices the working
  // days of that chapter's norms with it. The price of a day therefore follows the chapter, not
  // the norm.
  void AddLabour() {
    Simple("R0001", "综合工日", "建筑工程", "工日", kLabour, 66.00);
    Simple("R0002", "综合工日", "装饰工程", "工日", kLabour, 76.00);
    Simple("R0003", "综合工日", "安装工程", "工日", kLabour, 70.00);
  }

  void AddMaterials() {
    // A few bulk materials are main materials of the price tables (SCBZ and ZCBZ 1) although
    // their cost is part of the norms' material cost.
    Simple("C0001", "水", "", "m3", kMaterial, 3.85);
    Simple("C0002", "电", "", "kW·h", kMaterial, 0.68);
    Simple("C0003", "中砂", "", "t", kMaterial, 38.00, 1, 1);
    Simple("C0004", "碎石", "5-40", "t", kMaterial, 42.00, 1, 1);
    // This grade has SCBZ 1 and ZCBZ 0, while sand, gravel and the other cement have both flags
    // set. No norm template names C0005, so its quantity in the summary comes from the draw in
    // WriteResourceSummary.
    Simple("C0005", "水泥", "P.O 32.5", "t", kMaterial, 300.00, 1, 0);
    Simple("C0006", "水泥", "P.O 42.5", "t", kMaterial, 330.00, 1, 1);
    Simple("C0007", "石灰膏", "", "m3", kMaterial, 90.00);
    Simple("C0008", "水泥砂浆", "M5", "m3", kMaterial, 150.00);
    Simple("C0009", "混合砂浆", "M5", "m3", kMaterial, 160.00);
    Simple("C0010", "水泥砂浆", "1:2", "m3", kMaterial, 230.00);
    Simple("C0011", "铁钉", "", "kg", kMaterial, 5.50);
    Simple("C0012", "镀锌铁丝", "22#", "kg", kMaterial, 5.80);
    Simple("C0013", "草袋", "", "m2", kMaterial, 1.20);
    Simple("C0014", "电焊条", "J422", "kg", kMaterial, 5.00);
    Simple("C0015", "木模板", "", "m3", kMaterial, 1200.00);
    Simple("C0016", "组合钢模板", "", "kg", kMaterial, 4.50);
    Simple("C0017", "防锈漆", "", "kg", kMaterial, 12.00);
    Simple("C0018", "氧气", "", "m3", kMaterial, 3.00);
    Simple("C0019", "乙炔气", "", "kg", kMaterial, 12.00);
    Simple("C0020", "密封胶", "", "支", kMaterial, 8.00);
    Simple("C0021", "膨胀螺栓", "M8", "套", kMaterial, 0.40);
    Simple("C0022", "塑料薄膜", "", "m2", kMaterial, 0.80);
    Simple("C0023", "腻子粉", "", "kg", kMaterial, 1.00);
    Simple("C0024", "脚手架钢管", "Φ48×3.5", "kg", kMaterial, 4.20);
    Simple("C0025", "扣件", "", "个", kMaterial, 5.10);
    Simple("C0026", "白水泥", "", "kg", kMaterial, 0.55);
    Simple("C0027", "石料切割锯片", "", "片", kMaterial, 26.00);
  }

  // Norms consume these through Norm::machines, and their cost goes to jxf and, outside the two
  // installation chapters, into the base of the fees. J0006 and J0015 are named by no norm; their
  // unit 台班 is not one of the piece units in WriteResourceSummary, so they get drawn quantities
  // with decimals.
  void AddMachines() {
    Simple("J0001", "履带式单斗挖掘机", "1m3", "台班", kMachine, 900.00);
    Simple("J0002", "自卸汽车", "8t", "台班", kMachine, 500.00);
    Simple("J0003", "电动夯实机", "250N·m", "台班", kMachine, 22.00);
    Simple("J0004", "混凝土振捣器", "插入式", "台班", kMachine, 10.00);
    Simple("J0005", "混凝土振捣器", "平板式", "台班", kMachine, 12.00);
    Simple("J0006", "机动翻斗车", "1t", "台班", kMachine, 90.00);
    Simple("J0007", "灰浆搅拌机", "200L", "台班", kMachine, 60.00);
    Simple("J0008", "钢筋调直机", "Φ14", "台班", kMachine, 35.00);
    Simple("J0009", "钢筋切断机", "Φ40", "台班", kMachine, 38.00);
    Simple("J0010", "钢筋弯曲机", "Φ40", "台班", kMachine, 22.00);
    Simple("J0011", "交流电焊机", "30kVA", "台班", kMachine, 85.00);
    Simple("J0012", "对焊机", "75kVA", "台班", kMachine, 110.00);
    Simple("J0013", "木工圆锯机", "500mm", "台班", kMachine, 24.00);
    Simple("J0014", "载重汽车", "6t", "台班", kMachine, 330.00);
    Simple("J0015", "汽车式起重机", "8t", "台班", kMachine, 600.00);
    Simple("J0016", "塔式起重机", "800kN·m", "台班", kMachine, 450.00);
    Simple("J0017", "管子切断机", "Φ150", "台班", kMachine, 18.00);
    Simple("J0018", "试压泵", "3MPa", "台班", kMachine, 15.00);
    Simple("J0019", "石料切割机", "", "台班", kMachine, 14.00);
  }

  // Expands a family into resources, with codes counted per prefix and not per family. The
  // building families fill Z00001 to Z00056, so the first installation size becomes Z00057, and
  // reordering families renumbers the codes after them.
  void AddFamily(const Family& f, int sclb, const char* prefix) {
    std::vector<int> members;
    for (std::size_t k = 0; k < f.sizes.size(); ++k) {
      Resource r;
      // Adding 100000 and dropping the leading 1 pads the number to five digits: 7 becomes 100007
      // and then 00007. A prefix seen for the first time starts at 0 in the map, so its first code
      // ends in 00001. The padding holds up to 99999.
      r.clbh = std::string(prefix) + std::to_string(100000 + ++familyCodes_[prefix]).substr(1);
      r.mc = f.mc, r.xhgg = f.sizes[k], r.dw = f.dw, r.sclb = sclb;
      // For galvanized pipe, with base 8 and step 9.5, DN15 costs 8.00, DN20 17.50 and DN25 27.00.
      r.ysj = RoundTo2(f.basePrice + f.step * static_cast<double>(k));
      r.scbz = f.scbz;
      r.zcbz = sclb == kMainMaterial ? 1 : 0;
      r.wcbz = f.wcbz;
      // Records the position before Add appends the resource. Taken after Add, the size would
      // point one past the new entry.
      members.push_back(static_cast<int>(resources_.size()));
      Add(std::move(r));
    }
    // A family with an empty key is not registered, so Member cannot find it; its resources are
    // still in the list and can be reached by code.
    if (*f.key != '\0') families_[f.key] = std::move(members);
  }

  void AddMainMaterials() {
    // Main materials of the building works, priced into the norms' main-material cost.
    const Family building[] = {
        {"rebar",
         "钢筋",
         "t",
         {"HPB300 Φ6", "HPB300 Φ8", "HPB300 Φ10", "HRB400 Φ12", "HRB400 Φ14", "HRB400 Φ16",
          "HRB400 Φ18", "HRB400 Φ20", "HRB400 Φ22", "HRB400 Φ25", "HRB400 Φ28", "HRB400 Φ32"},
         3600,
         -10,
         1,
         0},
        {"concrete",
         "商品混凝土",
         "m3",
         {"C15", "C20", "C25", "C30", "C35", "C40", "C45", "C50", "C20 细石"},
         280,
         20,
         1,
         0},
        {"masonry",
         "砌块",
         "千块",
         {"标准砖 240×115×53", "多孔砖 240×115×90", "加气块 600×240×200", "加气块 600×240×250",
          "空心砖 240×240×115"},
         380,
         70,
         1,
         0},
        {"tile",
         "块料",
         "m2",
         {"地砖 300×300", "地砖 600×600", "地砖 800×800", "墙面砖 200×300", "墙面砖 300×600",
          "花岗岩板 20mm", "大理石板 20mm", "防滑地砖 300×300", "踢脚砖 100×600"},
         45,
         18,
         1,
         0},
        {"waterproof",
         "防水材料",
         "m2",
         {"SBS卷材 3mm", "SBS卷材 4mm", "聚氨酯涂料 2mm", "JS涂料 1.5mm"},
         22,
         6,
         1,
         0},
        {"insulation", "保温板", "m2", {"XPS 30mm", "XPS 50mm", "岩棉板 50mm"}, 28, 12, 1, 0},
        {"window", "成品窗", "m2", {"铝合金推拉窗", "断桥铝平开窗", "塑钢推拉窗"}, 380, 85, 1, 0},
        {"door",
         "成品门",
         "m2",
         {"成品木门", "钢质防火门 甲级", "钢质防火门 乙级", "钢质防火门 丙级", "钢质防盗门"},
         520,
         60,
         1,
         0},
        {"paint", "涂料", "kg", {"内墙乳胶漆", "外墙涂料"}, 18, 7, 1, 0},
        {"ceiling",
         "吊顶材料",
         "m2",
         {"轻钢龙骨 U38", "纸面石膏板 9.5mm", "铝扣板 300×300", "矿棉板 600×600"},
         12,
         16,
         1,
         0},
    };
    for (const auto& f : building) AddFamily(f, kMainMaterial, "Z");
    // Main materials of the installation works: unpriced in the norms (WCBZ 1). The sanitary
    // fittings are left out of the main-materials price tables (SCBZ 0).
    const Family installation[] = {
        {"galvanized",
         "镀锌钢管",
         "m",
         {"DN15", "DN20", "DN25", "DN32", "DN40", "DN50", "DN65", "DN80", "DN100", "DN150"},
         8,
         9.5,
         1,
         1},
        {"welded",
         "焊接钢管",
         "m",
         {"DN15", "DN20", "DN25", "DN32", "DN40", "DN50", "DN65", "DN80", "DN100", "DN150"},
         6,
         7.5,
         1,
         1},
        {"ppr",
         "PP-R给水管",
         "m",
         {"De20", "De25", "De32", "De40", "De50", "De63", "De75", "De110"},
         4.5,
         5.5,
         1,
         1},
        {"pvc", "PVC-U排水管", "m", {"De50", "De75", "De110", "De160", "De200"}, 9, 11, 1, 1},
        {"castiron", "柔性铸铁排水管", "m", {"DN50", "DN75", "DN100", "DN150"}, 45, 22, 1, 1},
        {"wire",
         "铜芯绝缘导线",
         "m",
         {"BV-1.5", "BV-2.5", "BV-4", "BV-6", "BV-10", "BV-16", "BV-25", "BV-35"},
         1.2,
         1.9,
         1,
         1},
        {"softwire",
         "铜芯软导线",
         "m",
         {"BVR-1.5", "BVR-2.5", "BVR-4", "BVR-6", "BVR-10", "BVR-16"},
         1.4,
         2.1,
         1,
         1},
        {"cable",
         "电力电缆",
         "m",
         {"YJV-3×2.5", "YJV-3×4", "YJV-4×10", "YJV-4×16", "YJV-4×25", "YJV-4×35", "YJV-4×50",
          "YJV-4×70", "YJV-4×95", "YJV-4×120"},
         9,
         24,
         1,
         1},
        {"conduit",
         "紧定式钢导管",
         "m",
         {"JDG16", "JDG20", "JDG25", "JDG32", "JDG40"},
         3.2,
         1.6,
         1,
         1},
        {"pcconduit", "刚性阻燃管", "m", {"PC16", "PC20", "PC25", "PC32", "PC40"}, 1.1, 0.7, 1, 1},
        {"tray",
         "电缆桥架",
         "m",
         {"100×50", "200×100", "300×100", "300×150", "400×150", "500×200"},
         38,
         26,
         1,
         1},
        {"valve", "螺纹闸阀", "个", {"DN15", "DN20", "DN25", "DN32", "DN40", "DN50"}, 28, 14, 1, 1},
        {"butterfly",
         "对夹式蝶阀",
         "个",
         {"DN50", "DN65", "DN80", "DN100", "DN150"},
         160,
         55,
         1,
         1},
        {"lamp",
         "灯具",
         "套",
         {"LED格栅灯 600×600", "吸顶灯 Φ300", "LED筒灯 4寸", "应急照明灯", "安全出口标志灯",
          "疏散指示灯", "LED灯管 T8 1.2m"},
         35,
         12,
         1,
         1},
        {"switch",
         "开关插座",
         "个",
         {"单联单控开关", "双联单控开关", "三联单控开关", "单联双控开关", "五孔插座 10A",
          "空调插座 16A", "防溅插座 10A"},
         9,
         2.5,
         1,
         1},
        {"sanitary",
         "卫生器具",
         "套",
         {"坐式大便器", "蹲式大便器", "洗脸盆", "小便器", "拖布池"},
         380,
         -45,
         0,
         1},
    };
    // Prefix and category are the same as for the building families, so the codes continue and
    // zcbz is 1 again. In rcjhz it is WCBZ that sets these rows apart, 1 here and 0 for the
    // building materials.
    for (const auto& f : installation) AddFamily(f, kMainMaterial, "Z");
  }

  void AddEquipment() {
    // Twelve families of seven sizes give 84 rows. No norm names a piece of equipment, so these
    // rows reach WriteResourceSummary unused and get a drawn whole number there, their units being
    // 台 or 套.
    const Family equipment[] = {
        {"",
         "照明配电箱",
         "台",
         {"AL-1", "AL-2", "AL-3", "AL-4", "AL-5", "AL-6", "AL-7"},
         1800,
         150,
         1,
         0},
        {"",
         "动力配电箱",
         "台",
         {"AP-1", "AP-2", "AP-3", "AP-4", "AP-5", "AP-6", "AP-7"},
         2600,
         220,
         1,
         0},
        {"",
         "双电源切换箱",
         "台",
         {"ATS-1", "ATS-2", "ATS-3", "ATS-4", "ATS-5", "ATS-6", "ATS-7"},
         5200,
         400,
         1,
         0},
        {"",
         "低压配电柜",
         "台",
         {"GGD-1", "GGD-2", "GGD-3", "GGD-4", "GGD-5", "GGD-6", "GGD-7"},
         18000,
         1500,
         1,
         0},
        {"",
         "离心水泵",
         "台",
         {"ISG50-160", "ISG65-160", "ISG80-160", "ISG100-160", "ISG50-200", "ISG65-200",
          "ISG80-200"},
         3200,
         450,
         1,
         0},
        {"",
         "潜污泵",
         "台",
         {"50WQ10-10", "50WQ15-15", "65WQ25-10", "65WQ25-15", "80WQ40-10", "80WQ40-15",
          "100WQ65-10"},
         2100,
         380,
         1,
         0},
        {"",
         "轴流风机",
         "台",
         {"SF4-4", "SF5-4", "SF6-4", "SF7-4", "SF4-2", "SF5-2", "SF6-2"},
         900,
         160,
         1,
         0},
        {"",
         "排气扇",
         "台",
         {"BPT10-12", "BPT10-23", "BPT12-34", "BPT15-43", "BPT18-55", "BPT20-65", "BPT25-80"},
         180,
         45,
         1,
         0},
        {"",
         "分体空调",
         "台",
         {"KFR-26GW", "KFR-35GW", "KFR-50GW", "KFR-51LW", "KFR-72LW", "KFR-120LW", "KFR-160LW"},
         2600,
         900,
         1,
         0},
        {"",
         "电热水器",
         "台",
         {"50L", "60L", "80L", "100L", "150L", "200L", "300L"},
         1200,
         350,
         1,
         0},
        {"",
         "消防稳压设备",
         "套",
         {"ZW(L)-I-X-7", "ZW(L)-I-X-10", "ZW(L)-I-X-13", "ZW(L)-II-X-7", "ZW(L)-II-X-10",
          "ZW(L)-II-X-13", "ZW(L)-II-X-16"},
         26000,
         2500,
         1,
         0},
        {"",
         "变频给水设备",
         "套",
         {"BPG-2-10", "BPG-2-15", "BPG-3-10", "BPG-3-15", "BPG-3-20", "BPG-4-20", "BPG-4-30"},
         38000,
         3500,
         1,
         0},
    };
    for (const auto& f : equipment) AddFamily(f, kEquipment, "S");
  }

  // Borrowed, not owned: the generator must be constructed before the catalogue and outlive it.
  Random& random_;
  std::vector<Resource> resources_;
  std::map<std::string, std::size_t> index_;
  // Holds positions in resources_ and not pointers, because the vector may reallocate while the
  // families are being added.
  std::map<std::string, std::vector<int>> families_;
  std::map<std::string, int> familyCodes_;
};

// ---------------------------------------------------------------------------------------------
// Norms and bill items
// ---------------------------------------------------------------------------------------------

struct Use {
  // Must name a catalogue entry, since WriteNorm looks it up with Get, which throws for an unknown
  // code.
  const char* clbh;
  double rate;  // per norm unit
};

struct MainUse {
  const char* family;
  // Inclusive size indices counted from 0, one of which is drawn for each norm line. For concrete,
  // 3 to 4 means C30 or C35, and 3 to 3 fixes C30. The range must lie inside the family, with
  // first no greater than last.
  int first, last;  // the sizes of the family the norm may use
  double rate;      // per norm unit
};

// Recipe of one priced norm line. The rates are per norm unit: WriteNorm multiplies them by
// resource prices to get the unit price, and by the row's quantity to get the consumption.
struct Norm {
  const char* code;
  const char* name;
  const char* unit;
  // Converts the bill quantity to the norm's unit: at 0.01 an item of 1234.56 m2 becomes 12.346
  // units of 100 m2. Norms can also share out one item; the rebar item gives 0.3 of each tonne to
  // its first norm and 0.7 to its second.
  double perItemUnit;  // norm units per unit of the bill item
  // A rate of 0 is allowed and leaves the norm without a labour line in qd_xhl, as for the
  // vertical transport measure.
  double labourRate;   // working days per norm unit
  std::vector<Use> materials;
  std::vector<Use> machines;
  std::vector<MainUse> mains;
};

// Pattern from which WriteItem makes bill items, with a new quantity each time. The text fields
// point at string literals, so copies of a template can share them without owning anything.
struct ItemTemplate {
  // The length decides the treatment in ItemCode: nine characters get a three-digit running
  // number, and any other length, as in 01B001, is used as it stands.
  const char* code9;  // the first nine digits of the item code, or a supplementary code
  const char* name;
  const char* unit;
  // Bounds of the drawn quantity, in the item's unit. The lower bound must be above 0 because
  // WriteItem divides the norm amounts by the quantity.
  double quantityLo, quantityHi;
  // When this is set, gznr and qdms must be set too: WriteItem tests only xmtz before it builds
  // strings from all three, and a std::string cannot be built from a null pointer.
  const char* xmtz;  // item features; nullptr: the item has no qd_gznr row
  const char* gznr;  // work content
  const char* qdms;  // description
  // Sub-headings under the item. WriteItem puts the first norm under the first line, the second
  // norm under the second, and so on; with no entries the norm lines hang directly under the item.
  std::vector<const char*> contentLines;
  // The order matters when the bill is cut short: in the remainder round of PlanItems a template
  // may get only its first norms.
  std::vector<Norm> norms;
};

// A division of the bill with the pricing rules its norms share: the labour resource, the two fee
// rates and the base those rates apply to.
struct Chapter {
  const char* code;  // four-digit code prefix, also the division's code
  const char* name;
  const char* labour;       // clbh of the working days
  double glfRate, lrfRate;  // fees as parts of the base
  bool feesOnLabourOnly;    // installation works: fees on labour; else on labour + machines
  std::vector<ItemTemplate> items;
};

// Returns the templates for twelve divisions. One pass through them holds 45 items with 53 norm
// lines, and the second number is what PlanItems divides by. Plans hold pointers into the result,
// so the caller must keep it alive and unchanged while a plan is in use.
std::vector<Chapter> BuildingChapters() {
  // Norms that several bill items use.
  const Norm screed{"11-1",
                    "水泥砂浆找平层 20mm",
                    "100m2",
                    0.01,
                    7.80,
                    {{"C0010", 2.02}, {"C0001", 0.60}},
                    {{"J0007", 0.34}},
                    {}};
  const Norm plaster{"12-1",
                     "墙面一般抹灰 混合砂浆",
                     "100m2",
                     0.01,
                     14.50,
                     {{"C0009", 2.30}, {"C0001", 0.70}},
                     {{"J0007", 0.39}},
                     {}};
  const Norm latexPaint{"14-200", "内墙乳胶漆 两遍",  "100m2", 0.01,
                        8.60,     {{"C0023", 100.0}}, {},      {{"paint", 0, 0, 28.0}}};
  const Norm disinfection{"8-500", "管道消毒冲洗 DN50内", "100m", 0.01,
                          0.40,    {{"C0001", 4.30}},     {},     {}};
  // The work content of the concrete items and the features of the C30 ones.
  const char* const concreteWork =
      "1.模板及支撑制作、安装、拆除\r\n2.混凝土制作、运输、浇筑、振捣、养护";
  const char* const c30Features = "1.混凝土种类：商品混凝土\r\n2.混凝土强度等级：C30";
  // Each chapter code here also appears as a key in kCodeDivisions. The two lists are maintained
  // separately, so a new chapter code belongs in both.
  return {
      {"0101",
       "土石方工程",
       "R0001",
       0.21,
       0.12,
       false,
       {
           {"010101001",
            "平整场地",
            "m2",
            600,
            1500,
            "1.土壤类别：三类土\r\n2.弃土运距：场内\r\n3.取土运距：场内",
            "1.土方挖填\r\n2.场地找平\r\n3.运输",
            "按首层建筑面积计算",
            {},
            {{"1-1", "人工平整场地", "100m2", 0.01, 4.56, {}, {}, {}}}},
           {"010101003",
            "挖沟槽土方",
            "m3",
            120,
            480,
            "1.土壤类别：三类土\r\n2.挖土深度：2m以内\r\n3.弃土运距：1km",
            "1.排地表水\r\n2.土方开挖\r\n3.围护(挡土板)及拆除\r\n4.基底钎探\r\n5.运输",
            "",
            {"1.机械开挖", "2.人工清底"},
            {{"1-48", "挖掘机挖沟槽土方 三类土", "1000m3", 0.001, 6.20, {}, {{"J0001", 2.05}}, {}},
             {"1-8", "人工挖沟槽 三类土 深2m内", "100m3", 0.01, 53.90, {}, {}, {}}}},
           {"010101004",
            "挖基坑土方",
            "m3",
            200,
            900,
            "1.土壤类别：三类土\r\n2.挖土深度：3m以内\r\n3.弃土运距：1km",
            "1.排地表水\r\n2.土方开挖\r\n3.基底钎探\r\n4.运输",
            "",
            {},
            {{"1-17", "人工挖基坑 三类土 深2m内", "100m3", 0.01, 60.10, {}, {}, {}}}},
           {"010103001",
            "回填方",
            "m3",
            150,
            700,
            "1.密实度要求：≥0.94\r\n2.填方材料品种：素土\r\n3.填方来源：原土",
            "1.运输\r\n2.回填\r\n3.压实",
            "",
            {},
            {{"1-127",
              "回填土 夯填",
              "100m3",
              0.01,
              29.40,
              {{"C0001", 1.55}},
              {{"J0003", 7.98}},
              {}}}},
           {"010103002",
            "余方弃置",
            "m3",
            50,
            300,
            nullptr,
            nullptr,
            nullptr,
            {},
            {{"1-61",
              "自卸汽车运土 运距1km内",
              "1000m3",
              0.001,
              3.20,
              {{"C0001", 12.0}},
              {{"J0002", 9.18}, {"J0001", 1.10}},
              {}}}},
       }},
      {"0104",
       "砌筑工程",
       "R0001",
       0.21,
       0.12,
       false,
       {
           {"010401001",
            "砖基础",
            "m3",
            30,
            120,
            "1.砖品种、规格：标准砖 240×115×53\r\n2.基础类型：条形\r\n3.砂浆强度等级：M5水泥砂浆",
            "1.砂浆制作、运输\r\n2.砌砖\r\n3.防潮层铺设\r\n4.材料运输",
            "",
            {},
            {{"4-1",
              "砖基础 水泥砂浆M5",
              "10m3",
              0.1,
              12.18,
              {{"C0008", 2.36}, {"C0001", 1.05}},
              {{"J0007", 0.39}},
              {{"masonry", 0, 0, 5.236}}}}},
           {"010401004",
            "多孔砖墙",
            "m3",
            80,
            400,
            "1.砖品种、规格：多孔砖 240×115×90\r\n2.墙体类型：外墙\r\n3.砂浆强度等级：M5混合砂浆",
            "1.砂浆制作、运输\r\n2.砌砖\r\n3.刮缝\r\n4.材料运输",
            "",
            {},
            {{"4-10",
              "多孔砖墙 1砖",
              "10m3",
              0.1,
              16.08,
              {{"C0009", 2.25}, {"C0001", 1.06}},
              {{"J0007", 0.38}},
              {{"masonry", 1, 1, 3.400}}}}},
           {"010402001",
            "砌块墙",
            "m3",
            100,
            500,
            "1.砌块品种、规格：加气混凝土砌块\r\n2.墙体类型：内墙\r\n3.砂浆强度等级：M5混合砂浆",
            "1.砂浆制作、运输\r\n2.砌砖、砌块\r\n3.勾缝\r\n4.材料运输",
            "",
            {},
            {{"4-50",
              "加气混凝土砌块墙",
              "10m3",
              0.1,
              11.20,
              {{"C0009", 0.80}, {"C0001", 1.00}},
              {{"J0007", 0.10}},
              {{"masonry", 2, 3, 9.800}}}}},
       }},
      {"0105",
       "混凝土及钢筋混凝土工程",
       "R0001",
       0.21,
       0.12,
       false,
       {
           {"010501001",
            "垫层",
            "m3",
            15,
            80,
            "1.混凝土种类：商品混凝土\r\n2.混凝土强度等级：C15",
            concreteWork,
            "",
            {},
            {{"5-1",
              "混凝土垫层 商品混凝土",
              "10m3",
              0.1,
              7.40,
              {{"C0001", 5.00}, {"C0022", 12.0}},
              {{"J0005", 0.79}},
              {{"concrete", 0, 0, 10.10}}}}},
           {"010501003",
            "独立基础",
            "m3",
            40,
            200,
            c30Features,
            concreteWork,
            "",
            {},
            {{"5-5",
              "独立基础 商品混凝土",
              "10m3",
              0.1,
              5.40,
              {{"C0001", 1.20}, {"C0022", 8.0}},
              {{"J0004", 0.77}},
              {{"concrete", 2, 3, 10.15}}}}},
           {"010502001",
            "矩形柱",
            "m3",
            30,
            160,
            c30Features,
            concreteWork,
            "",
            {},
            {{"5-12",
              "矩形柱 商品混凝土",
              "10m3",
              0.1,
              12.50,
              {{"C0001", 0.90}, {"C0010", 0.31}},
              {{"J0004", 1.25}},
              {{"concrete", 3, 4, 9.86}}}}},
           {"010503002",
            "矩形梁",
            "m3",
            40,
            180,
            c30Features,
            concreteWork,
            "",
            {},
            {{"5-17",
              "矩形梁 商品混凝土",
              "10m3",
              0.1,
              9.80,
              {{"C0001", 1.20}, {"C0022", 6.0}},
              {{"J0004", 1.00}},
              {{"concrete", 3, 3, 10.15}}}}},
           {"010505001",
            "有梁板",
            "m3",
            90,
            420,
            c30Features,
            concreteWork,
            "",
            {},
            {{"5-32",
              "有梁板 商品混凝土",
              "10m3",
              0.1,
              8.90,
              {{"C0001", 2.10}, {"C0022", 14.0}},
              {{"J0004", 0.63}, {"J0005", 0.63}},
              {{"concrete", 3, 3, 10.15}}}}},
           {"010506001",
            "直形楼梯",
            "m2",
            20,
            90,
            c30Features,
            concreteWork,
            "按水平投影面积计算",
            {},
            {{"5-40",
              "直形楼梯 商品混凝土",
              "10m2",
              0.1,
              3.20,
              {{"C0001", 0.40}},
              {{"J0004", 0.33}},
              {{"concrete", 3, 3, 2.60}}}}},
           {"010515001",
            "现浇构件钢筋",
            "t",
            8,
            60,
            "1.钢筋种类、规格：HPB300、HRB400",
            "1.钢筋制作、运输\r\n2.钢筋安装\r\n3.焊接(绑扎)",
            "",
            {"1.圆钢", "2.螺纹钢"},
            {{"5-294",
              "现浇构件钢筋 圆钢Φ10内",
              "t",
              0.3,
              12.60,
              {{"C0012", 5.64}},
              {{"J0008", 0.30}, {"J0009", 0.12}, {"J0010", 0.36}},
              {{"rebar", 0, 2, 1.020}}},
             {"5-296",
              "现浇构件钢筋 螺纹钢Φ10外",
              "t",
              0.7,
              7.30,
              {{"C0012", 1.80}, {"C0014", 7.20}},
              {{"J0009", 0.09}, {"J0010", 0.20}, {"J0011", 0.37}, {"J0012", 0.10}},
              {{"rebar", 3, 11, 1.025}}}}},
           {"010507001",
            "散水、坡道",
            "m2",
            40,
            150,
            "1.垫层材料种类、厚度：碎石 150mm\r\n2.面层厚度：60mm\r\n3.混凝土强度等级：C20",
            "1.地基夯实\r\n2.铺设垫层\r\n3.混凝土制作、运输、浇筑、振捣、养护\r\n4.变形缝填塞",
            "",
            {},
            {{"5-100",
              "散水 混凝土",
              "100m2",
              0.01,
              18.00,
              {{"C0010", 0.50}, {"C0004", 21.0}},
              {{"J0005", 0.42}},
              {{"concrete", 0, 1, 6.10}}}}},
       }},
      {"0108",
       "门窗工程",
       "R0002",
       0.25,
       0.14,
       false,
       {
           {"010801001",
            "木质门",
            "樘",
            20,
            80,
            "1.门类型：成品木门\r\n2.门代号及洞口尺寸：M0921",
            "1.门安装\r\n2.五金安装",
            "",
            {},
            {{"8-1",
              "成品木门安装",
              "樘",
              1.0,
              0.80,
              {{"C0021", 8.0}},
              {},
              {{"door", 0, 0, 1.89}}}}},
           {"010802003",
            "钢质防火门",
            "m2",
            20,
            90,
            "1.门类型：钢质防火门\r\n2.门代号及洞口尺寸：FM甲1021",
            "1.门安装\r\n2.五金安装",
            "",
            {},
            {{"8-20",
              "钢质防火门安装",
              "100m2",
              0.01,
              30.00,
              {{"C0014", 6.0}, {"C0021", 320.0}},
              {{"J0011", 0.80}},
              {{"door", 1, 3, 100.0}}}}},
           {"010807001",
            "金属窗",
            "m2",
            150,
            700,
            "1.窗类型：铝合金推拉窗\r\n2.框、扇材质：断桥铝合金\r\n3.玻璃品种、厚度：6+12A+"
            "6中空玻璃",
            "1.窗安装\r\n2.五金、玻璃安装",
            "",
            {},
            {{"8-60",
              "铝合金窗安装",
              "100m2",
              0.01,
              25.00,
              {{"C0020", 80.0}, {"C0021", 600.0}},
              {},
              {{"window", 0, 2, 100.0}}}}},
       }},
      {"0109",
       "屋面及防水工程",
       "R0001",
       0.21,
       0.12,
       false,
       {
           {"010902001",
            "屋面卷材防水",
            "m2",
            300,
            1200,
            "1.卷材品种、规格、厚度：SBS改性沥青卷材 "
            "4mm\r\n2.防水层数：一道\r\n3.找平层：20mm水泥砂浆",
            "1.基层处理\r\n2.刷底油\r\n3.铺油毡卷材、接缝",
            "",
            {"1.找平层", "2.卷材铺贴"},
            {{"9-120",
              "水泥砂浆找平层 20mm",
              "100m2",
              0.01,
              7.80,
              {{"C0010", 2.02}, {"C0001", 0.60}},
              {{"J0007", 0.34}},
              {}},
             {"9-30",
              "SBS改性沥青卷材 满铺",
              "100m2",
              0.01,
              2.80,
              {},
              {},
              {{"waterproof", 0, 1, 115.6}}}}},
           {"010904002",
            "楼(地)面涂膜防水",
            "m2",
            80,
            300,
            "1.防水膜品种：聚氨酯\r\n2.涂膜厚度：2mm\r\n3.反边高度：300mm",
            "1.基层处理\r\n2.刷基层处理剂\r\n3.铺布、喷涂防水层",
            "",
            {},
            {{"9-80",
              "聚氨酯防水涂膜 2mm",
              "100m2",
              0.01,
              3.50,
              {},
              {},
              {{"waterproof", 2, 2, 105.0}}}}},
       }},
      {"0110",
       "保温、隔热、防腐工程",
       "R0001",
       0.21,
       0.12,
       false,
       {
           {"011001001",
            "保温隔热屋面",
            "m2",
            300,
            1200,
            "1.保温隔热材料品种、规格、厚度：挤塑聚苯板 50mm",
            "1.基层清理\r\n2.铺粘保温层",
            "",
            {},
            {{"10-5",
              "屋面保温 挤塑聚苯板",
              "100m2",
              0.01,
              4.20,
              {{"C0010", 0.30}},
              {},
              {{"insulation", 0, 1, 102.0}}}}},
       }},
      {"0111",
       "楼地面装饰工程",
       "R0002",
       0.25,
       0.14,
       false,
       {
           {"011102003",
            "块料楼地面",
            "m2",
            300,
            1500,
            "1.找平层厚度、砂浆配合比：20mm 1:3水泥砂浆\r\n2.面层材料品种、规格：地砖 600×600",
            "1.基层清理\r\n2.抹找平层\r\n3.面层铺设、磨边\r\n4.嵌缝",
            "",
            {"1.找平层", "2.面层铺贴"},
            {screed,
             {"11-30",
              "地砖楼地面 周长2400mm内",
              "100m2",
              0.01,
              30.30,
              {{"C0010", 2.02}, {"C0026", 10.0}, {"C0027", 0.32}},
              {{"J0019", 1.26}},
              {{"tile", 0, 2, 102.5}}}}},
           {"011102001",
            "石材楼地面",
            "m2",
            60,
            300,
            "1.找平层厚度、砂浆配合比：30mm 1:3水泥砂浆\r\n2.面层材料品种、规格：花岗岩板 20mm",
            "1.基层清理\r\n2.抹找平层\r\n3.面层铺设、磨边\r\n4.嵌缝\r\n5.酸洗、打蜡",
            "",
            {"1.找平层", "2.面层铺贴"},
            {screed,
             {"11-50",
              "花岗岩楼地面",
              "100m2",
              0.01,
              25.60,
              {{"C0010", 3.03}, {"C0026", 10.0}},
              {{"J0019", 1.68}},
              {{"tile", 5, 6, 102.0}}}}},
       }},
      {"0112",
       "墙、柱面装饰与隔断、幕墙工程",
       "R0002",
       0.25,
       0.14,
       false,
       {
           {"011201001",
            "墙面一般抹灰",
            "m2",
            800,
            3500,
            "1.墙体类型：砖墙\r\n2.底层厚度、砂浆配合比：15mm 1:1:6混合砂浆\r\n3.面层厚度：5mm",
            "1.基层清理\r\n2.砂浆制作、运输\r\n3.底层抹灰\r\n4.抹面层",
            "",
            {},
            {plaster}},
           {"011204003",
            "块料墙面",
            "m2",
            150,
            800,
            "1.墙体类型：砖墙\r\n2.面层材料品种、规格：墙面砖 "
            "300×600\r\n3.缝宽、嵌缝材料种类：密缝",
            "1.基层清理\r\n2.砂浆制作、运输\r\n3.粘结层铺贴\r\n4.面层安装\r\n5.嵌缝",
            "",
            {"1.底层抹灰", "2.面砖镶贴"},
            {plaster,
             {"12-40",
              "墙面镶贴块料 面砖",
              "100m2",
              0.01,
              52.00,
              {{"C0010", 1.10}, {"C0026", 15.0}, {"C0027", 0.40}},
              {{"J0019", 1.40}},
              {{"tile", 3, 4, 103.0}}}}},
       }},
      {"0113",
       "天棚工程",
       "R0002",
       0.25,
       0.14,
       false,
       {
           {"011301001",
            "天棚抹灰",
            "m2",
            400,
            2000,
            "1.基层类型：现浇混凝土板\r\n2.抹灰厚度、材料种类：10mm 混合砂浆",
            "1.基层清理\r\n2.底层抹灰\r\n3.抹面层",
            "",
            {},
            {{"13-1",
              "天棚抹灰 混合砂浆",
              "100m2",
              0.01,
              15.10,
              {{"C0009", 1.60}, {"C0001", 0.50}},
              {{"J0007", 0.27}},
              {}}}},
           {"011302001",
            "吊顶天棚",
            "m2",
            200,
            1000,
            "1.吊顶形式：平面\r\n2.龙骨材料种类、规格：轻钢龙骨 "
            "U38\r\n3.面层材料品种、规格：纸面石膏板 9.5mm",
            "1.基层清理、吊杆安装\r\n2.龙骨安装\r\n3.面层铺贴\r\n4.嵌缝",
            "",
            {},
            {{"13-30",
              "轻钢龙骨石膏板吊顶",
              "100m2",
              0.01,
              20.50,
              {{"C0021", 130.0}},
              {},
              {{"ceiling", 0, 0, 101.0}, {"ceiling", 1, 1, 105.0}}}}},
       }},
      {"0114",
       "油漆、涂料、裱糊工程",
       "R0002",
       0.25,
       0.14,
       false,
       {
           {"011407001",
            "墙面喷刷涂料",
            "m2",
            800,
            3500,
            "1.基层类型：抹灰面\r\n2.腻子种类：耐水腻子\r\n3.涂料品种、喷刷遍数：乳胶漆 两遍",
            "1.基层清理\r\n2.刮腻子\r\n3.刷、喷涂料",
            "",
            {},
            {latexPaint}},
           // A supplementary item: its code names no chapter of the standard.
           {"01B001",
            "成品窗台板",
            "m",
            30,
            120,
            "1.材质：人造石\r\n2.规格：宽250mm",
            "1.基层清理\r\n2.窗台板安装",
            "",
            {},
            {{"B-1",
              "人造石窗台板安装",
              "10m",
              0.1,
              1.20,
              {{"C0020", 2.0}},
              {},
              {{"tile", 6, 6, 2.6}}}}},
           {"011407002",
            "天棚喷刷涂料",
            "m2",
            400,
            2000,
            "1.基层类型：抹灰面\r\n2.腻子种类：耐水腻子\r\n3.涂料品种、喷刷遍数：乳胶漆 两遍",
            "1.基层清理\r\n2.刮腻子\r\n3.刷、喷涂料",
            "",
            {},
            {latexPaint}},
       }},
      {"0304",
       "电气设备安装工程",
       "R0003",
       0.45,
       0.30,
       true,
       {
           {"030404017",
            "配电箱",
            "台",
            6,
            30,
            "1.名称：照明配电箱\r\n2.安装方式：悬挂嵌入式\r\n3.规格：600×800×200",
            "1.本体安装\r\n2.基础型钢制作、安装\r\n3.焊、压接线端子\r\n4.接地",
            "",
            {},
            {{"2-264",
              "成套配电箱安装 悬挂式",
              "台",
              1.0,
              2.30,
              {{"C0021", 4.0}, {"C0014", 0.10}},
              {},
              {}}}},
           {"030411001",
            "配管",
            "m",
            500,
            3000,
            "1.名称：紧定式钢导管\r\n2.规格：JDG20\r\n3.配置形式：暗配",
            "1.电线管路敷设\r\n2.钢索架设(拉紧装置安装)\r\n3.预留沟槽\r\n4.接地",
            "",
            {},
            {{"2-1100",
              "砖混结构暗配 紧定式钢导管",
              "100m",
              0.01,
              6.40,
              {{"C0012", 0.30}},
              {},
              {{"conduit", 0, 4, 103.0}}}}},
           {"030411004",
            "配线",
            "m",
            1500,
            9000,
            "1.名称：管内穿线\r\n2.配线形式：照明线路\r\n3.规格：BV-2.5",
            "1.配线\r\n2.钢索架设\r\n3.支持体安装",
            "",
            {},
            {{"2-1170",
              "管内穿线 照明线路",
              "100m单线",
              0.01,
              2.10,
              {},
              {},
              {{"wire", 0, 3, 116.0}}}}},
           {"030412001",
            "普通灯具",
            "套",
            80,
            400,
            "1.名称：LED吸顶灯\r\n2.规格：Φ300",
            "本体安装",
            "",
            {},
            {{"2-1400",
              "普通灯具安装 吸顶灯",
              "10套",
              0.1,
              1.90,
              {{"C0021", 20.0}},
              {},
              {{"lamp", 0, 6, 10.1}}}}},
           {"030404034",
            "照明开关",
            "个",
            60,
            300,
            "1.名称：单联单控开关\r\n2.安装方式：暗装",
            "1.本体安装\r\n2.接线",
            "",
            {},
            {{"2-1637", "照明开关安装 单控", "10套", 0.1, 0.80, {}, {}, {{"switch", 0, 3, 10.2}}}}},
           {"030404035",
            "插座",
            "个",
            60,
            300,
            "1.名称：五孔插座\r\n2.规格：10A\r\n3.安装方式：暗装",
            "1.本体安装\r\n2.接线",
            "",
            {},
            {{"2-1670", "插座安装 单相", "10套", 0.1, 1.10, {}, {}, {{"switch", 4, 6, 10.2}}}}},
           {"030408001",
            "电力电缆",
            "m",
            100,
            800,
            "1.名称：电力电缆\r\n2.型号：YJV\r\n3.敷设方式、部位：桥架内敷设",
            "1.电缆敷设\r\n2.揭(盖)盖板",
            "",
            {},
            {{"2-618",
              "电力电缆敷设 截面35mm2内",
              "100m",
              0.01,
              3.60,
              {},
              {{"J0014", 0.05}},
              {{"cable", 0, 5, 101.0}}}}},
           {"030411003",
            "桥架",
            "m",
            60,
            400,
            "1.名称：钢制槽式桥架\r\n2.规格：200×100",
            "1.本体安装\r\n2.接地",
            "",
            {},
            {{"2-520",
              "电缆桥架安装",
              "10m",
              0.1,
              2.50,
              {{"C0021", 10.0}},
              {{"J0011", 0.05}},
              {{"tray", 0, 5, 10.05}}}}},
       }},
      {"0310",
       "给排水、采暖、燃气工程",
       "R0003",
       0.45,
       0.30,
       true,
       {
           {"031001001",
            "镀锌钢管",
            "m",
            100,
            600,
            "1.安装部位：室内\r\n2.介质：给水\r\n3.规格：DN25\r\n4.连接形式：螺纹连接",
            "1.管道安装\r\n2.管件制作、安装\r\n3.压力试验\r\n4.吹扫、冲洗",
            "",
            {"1.管道安装", "2.消毒冲洗"},
            {{"8-90",
              "室内镀锌钢管 螺纹连接",
              "10m",
              0.1,
              1.50,
              {{"C0001", 0.05}},
              {{"J0017", 0.02}, {"J0018", 0.01}},
              {{"galvanized", 0, 3, 10.2}}},
             disinfection}},
           {"031001006",
            "塑料管",
            "m",
            150,
            800,
            "1.安装部位：室内\r\n2.介质：给水\r\n3.材质、规格：PP-R De25\r\n4.连接形式：热熔连接",
            "1.管道安装\r\n2.管件安装\r\n3.压力试验\r\n4.吹扫、冲洗",
            "",
            {"1.管道安装", "2.消毒冲洗"},
            {{"8-150",
              "室内PP-R给水管 热熔连接",
              "10m",
              0.1,
              1.10,
              {{"C0002", 1.20}},
              {},
              {{"ppr", 0, 7, 10.16}}},
             disinfection}},
           {"031001006",
            "塑料管",
            "m",
            100,
            500,
            "1.安装部位：室内\r\n2.介质：排水\r\n3.材质、规格：PVC-U De110\r\n4.连接形式：粘接",
            "1.管道安装\r\n2.管件安装\r\n3.灌水试验",
            "",
            {},
            {{"8-170", "室内PVC-U排水管 粘接", "10m", 0.1, 1.60, {}, {}, {{"pvc", 0, 4, 9.67}}}}},
           {"031003001",
            "螺纹阀门",
            "个",
            20,
            80,
            "1.类型：闸阀\r\n2.规格：DN25\r\n3.连接形式：螺纹连接",
            "1.安装\r\n2.调试",
            "",
            {},
            {{"8-240", "螺纹阀门安装 DN25内", "个", 1.0, 0.10, {}, {}, {{"valve", 0, 5, 1.01}}}}},
           {"031004006",
            "大便器",
            "组",
            10,
            40,
            "1.材质：陶瓷\r\n2.规格、类型：坐式",
            "1.器具安装\r\n2.附件安装",
            "",
            {},
            {{"8-400",
              "坐式大便器安装",
              "10套",
              0.1,
              8.40,
              {{"C0001", 0.50}},
              {},
              {{"sanitary", 0, 0, 10.1}}}}},
           {"031004003",
            "洗脸盆",
            "组",
            10,
            40,
            "1.材质：陶瓷\r\n2.规格、类型：台下式",
            "1.器具安装\r\n2.附件安装",
            "",
            {},
            {{"8-410", "洗脸盆安装", "10组", 0.1, 6.10, {}, {}, {{"sanitary", 2, 2, 10.1}}}}},
       }},
  };
}

// The priced measures of the works (key0 2), one fixed set whatever the size.
std::vector<ItemTemplate> MeasureItems() {
  // Each measure has a single norm, so these add four norm lines at key0 2 to the ones that
  // normLines counts. WriteItem prices them like bill items, with drawn quantities. The vertical
  // transport norm has no labour, so its fees rest on the machine cost alone.
  return {
      {"011701001",
       "综合脚手架",
       "m2",
       4000,
       6000,
       "1.建筑结构形式：框架\r\n2.檐口高度：20m以内",
       "1.场内、场外材料搬运\r\n2.搭、拆脚手架\r\n3.安全网的铺设",
       "",
       {},
       {{"17-1",
         "综合脚手架 框架结构 檐高20m内",
         "100m2",
         0.01,
         12.30,
         {{"C0024", 22.0}, {"C0025", 4.5}},
         {{"J0014", 0.30}},
         {}}}},
      {"011702002",
       "矩形柱",
       "m2",
       300,
       900,
       "1.支撑高度：3.6m",
       "1.模板制作\r\n2.模板安装、拆除",
       "",
       {},
       {{"17-50",
         "现浇混凝土模板 矩形柱",
         "100m2",
         0.01,
         25.00,
         {{"C0015", 0.20}, {"C0016", 70.0}, {"C0011", 1.80}},
         {{"J0014", 0.25}, {"J0013", 0.05}},
         {}}}},
      {"011702014",
       "有梁板",
       "m2",
       800,
       2500,
       "1.支撑高度：3.6m",
       "1.模板制作\r\n2.模板安装、拆除",
       "",
       {},
       {{"17-60",
         "现浇混凝土模板 有梁板",
         "100m2",
         0.01,
         22.00,
         {{"C0015", 0.25}, {"C0016", 65.0}, {"C0011", 2.10}},
         {{"J0014", 0.25}, {"J0013", 0.06}},
         {}}}},
      {"011703001",
       "垂直运输",
       "m2",
       4000,
       6000,
       "1.建筑物建筑类型及结构形式：框架\r\n2.檐口高度：20m以内",
       "垂直运输机械的固定装置、基础制作、安装",
       "",
       {},
       {{"17-100", "垂直运输 檐高20m内", "100m2", 0.01, 0.0, {}, {{"J0016", 2.50}}, {}}}},
  };
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

// Per-unit values of a QD row, in the order of the QD columns that hold them.
struct Prices {
  // zhdj is the sum of rgf, clf, jxf, glf, lrf and zcf. jj stands outside that sum: WriteNorm
  // computes it from the budget prices of labour, materials and machines, while the cost parts use
  // market prices.
  double rgf = 0, clf = 0, jxf = 0, glf = 0, lrf = 0, zcf = 0, jj = 0, zhdj = 0;
};

// The same eight values as Prices, but for the whole quantity of the row; they go to the hj_
// columns. As a separate type, it cannot take a set of unit prices in Add by mistake.
struct Amounts {
  double rgf = 0, clf = 0, jxf = 0, glf = 0, lrf = 0, zcf = 0, jj = 0, zhdj = 0;
  // Adds without rounding; the callers round once, through Rounded, after the last term.
  void Add(const Amounts& a) {
    rgf += a.rgf, clf += a.clf, jxf += a.jxf, glf += a.glf, lrf += a.lrf, zcf += a.zcf, jj += a.jj,
        zhdj += a.zhdj;
  }
  // Sums of cent values pick up binary residue, as 0.1 + 0.2 does not give exactly 0.3. Rounding
  // the finished sum removes it before the sum is stored or divided.
  Amounts Rounded() const {
    return {RoundTo2(rgf), RoundTo2(clf), RoundTo2(jxf), RoundTo2(glf),
            RoundTo2(lrf), RoundTo2(zcf), RoundTo2(jj),  RoundTo2(zhdj)};
  }
};

// Each value is rounded by itself, so the parts need not add up to the total to the cent. With rgf
// and clf at 0.33, zhdj at 0.66 and a quantity of 1.2, the parts come to 0.40 each but the total
// to 0.79.
Amounts AmountsOf(const Prices& p, double gcl) {
  return {RoundTo2(p.rgf * gcl), RoundTo2(p.clf * gcl), RoundTo2(p.jxf * gcl),
          RoundTo2(p.glf * gcl), RoundTo2(p.lrf * gcl), RoundTo2(p.zcf * gcl),
          RoundTo2(p.jj * gcl),  RoundTo2(p.zhdj * gcl)};
}

// One row of the bill. Trailing keys of 0 put a row ahead of its children in key order: the
// heading of division 3 has key1 3 and key2 to key4 at 0. InsertQd writes the defaults out too, so
// a heading sets only the fields that differ from them.
struct QdRow {
  int key0 = 1, key1 = 0, key2 = 0, key3 = 0, key4 = 0;
  int lbbz = 0;
  std::string code, xmmc, dw, bz;
  double gcl = 0;
  Prices prices;
  Amounts amounts;
};

// A resource that a norm line consumes, collected while pricing and written to qd_xhl once the
// norm row has its ID. The pointer leads into the catalogue, which owns the resource and receives
// the consumption total through it.
struct ConsumptionLine {
  Resource* resource;
  double rate;
  // 1 for a line that comes from Norm::mains and 0 for labour, materials and machines, whatever
  // the resource's own wcbz says.
  int wcbz;
};

// Writes the rows of a whole project through one connection, with one random generator, one ID
// counter and one catalogue shared by its steps. An object serves a single Write call: the
// counters and consumption totals are not reset, and a second call would carry on from them.
class ProjectWriter {
 public:
  ProjectWriter(Connection& connection, const SampleOptions& options)
      : connection_(connection), options_(options), random_(options.seed), catalogue_(random_) {}

  // The order is part of the result. The measures need billTotal_ from the bill, the resource
  // summary needs the consumption of both the bill and the measures, and the random draws follow
  // the same path. One transaction covers all rows, so an exception on the way leaves Commit
  // uncalled.
  void Write() {
    connection_.BeginTransaction();
    WriteBill();
    WriteMeasures();
    WriteOtherItems();
    WriteResourceSummary();
    WriteProjectInformation();
    connection_.Commit();
  }

 private:
  struct ItemInstance {
    // Points into the chapters or measures that the caller holds, so an instance must not outlive
    // them.
    const ItemTemplate* item;
    // How many of the item's norms to write, counted from the first; below the full number only in
    // the remainder round.
    int normCount;
  };

  // Spreads the norm lines over the item templates: every template the same number of times,
  // and the remainder to the first templates in order (the last one perhaps with fewer norms).
  std::vector<std::vector<ItemInstance>> PlanItems(const std::vector<Chapter>& chapters) const {
    // A negative count is treated as 0, which leaves the plan of each chapter empty.
    const int normLines = std::max(0, options_.normLines);
    int perRound = 0;
    for (const auto& c : chapters)
      for (const auto& t : c.items) perRound += static_cast<int>(t.norms.size());
    // With 53 norm lines in a pass, a request for 120 gives 2 full rounds and a remainder of 14.
    // perRound must not be 0, so the chapters need at least one norm between them.
    const int rounds = normLines / perRound;
    int remainder = normLines - rounds * perRound;
    std::vector<std::vector<ItemInstance>> plan(chapters.size());
    std::vector<std::vector<int>> extra(chapters.size());
    for (std::size_t c = 0; c < chapters.size(); ++c) {
      for (const auto& t : chapters[c].items) {
        // Hands out the remainder in template order until nothing is left. The 14 of a 120-line
        // bill cover the six norms of the first chapter, the three of the second and the first
        // five items of the third; later templates get 0.
        const int n = std::min(remainder, static_cast<int>(t.norms.size()));
        extra[c].push_back(n);
        remainder -= n;
      }
    }
    for (std::size_t c = 0; c < chapters.size(); ++c) {
      const auto& items = chapters[c].items;
      // The loop goes one step past the full rounds, and that last step places the remainder.
      // Rounds are laid out inside a chapter, so a chapter stays one division with its items
      // repeated in template order: at 120 lines the five items of the first chapter become
      // fifteen.
      for (int round = 0; round <= rounds; ++round) {
        for (std::size_t t = 0; t < items.size(); ++t) {
          if (round < rounds) {
            plan[c].push_back({&items[t], static_cast<int>(items[t].norms.size())});
          } else if (extra[c][t] > 0) {
            // Templates without a share of the remainder are left out, since an item with no norm
            // lines would have only zero prices.
            plan[c].push_back({&items[t], extra[c][t]});
          }
        }
      }
    }
    return plan;
  }

  void WriteBill() {
    // A row of kind 0 opens the bill; the reports skip it.
    QdRow title;
    // Only the name is set, so the row keeps key0 1, the other keys 0 and kind 0, and sorts ahead
    // of the first division.
    title.xmmc = "分部分项工程";
    InsertQd(title);

    // Must stay alive until the loop ends, because the plan points at the templates inside it.
    const auto chapters = BuildingChapters();
    const auto plan = PlanItems(chapters);
    int division = 0;
    for (std::size_t c = 0; c < chapters.size(); ++c) {
      // A small bill may not reach every chapter. Skipping before ++division keeps key1 without
      // gaps: a bill of 10 norm lines fills three chapters and gives divisions 1 to 3.
      if (plan[c].empty()) continue;
      WriteDivision(chapters[c], 1, ++division, plan[c]);
    }
  }

  // Writes a division row (lbbz 1) at key0 and key1, then its bill items in order, numbered by
  // key2 from 1.
  void WriteDivision(const Chapter& chapter, int key0, int key1,
                     const std::vector<ItemInstance>& items) {
    QdRow head;
    head.key0 = key0, head.key1 = key1, head.lbbz = 1;
    head.code = chapter.code;
    head.xmmc = chapter.name;
    // The division's amounts are its items' sums, known only after them: the row is written
    // first (it opens the division in key order) and updated at the end.
    const std::int64_t headId = InsertQd(head);
    Amounts total;
    int itemNo = 0;
    for (const auto& instance : items) {
      // Sums the item amounts as WriteItem returns them and not the norm amounts, so the division
      // agrees with the item rows stored under it.
      total.Add(WriteItem(chapter, *instance.item, instance.normCount, key0, key1, ++itemNo));
    }
    // Only the hj_ columns are filled; a division has no quantity, and its per-unit columns keep
    // the 0 they were inserted with.
    UpdateAmounts(headId, total.Rounded());
  }

  // Writes one bill item with its content lines and norm lines; returns its amounts.
  Amounts WriteItem(const Chapter& chapter, const ItemTemplate& t, int normCount, int key0,
                    int key1, int key2) {
    QdRow item;
    item.key0 = key0, item.key1 = key1, item.key2 = key2;
    item.lbbz = 2;
    // Each call takes the next number for a nine-digit code, so it must be called once per item.
    item.code = ItemCode(t.code9);
    item.xmmc = t.name;
    item.dw = t.unit;
    // Drawn before the norm lines are written, because their quantities, amounts and consumption
    // all derive from this value.
    item.gcl = random_.Decimal(t.quantityLo, t.quantityHi, 2);
    // Marks the 11th, the 22nd and each further eleventh item written by this function. The
    // counter runs on through the measures; lump-sum rows do not count because they bypass
    // WriteItem.
    if (++itemCount_ % 11 == 0) item.bz = "暂估";
    // Inserted with zero prices, since these depend on the norm lines written below. Inserting now
    // keeps the IDs in key order and gives the qd_gznr row its link; UpdatePrices completes the
    // row.
    const std::int64_t itemId = InsertQd(item);
    if (t.xmtz != nullptr) {
      InsertWorkContent(itemId, t.gznr, t.xmtz, t.qdms);
    }

    // Content lines take key3 1, 2, ... and the norm lines under them key4 1, 2, ...; without
    // content lines the norm lines follow the item with key3 0. Norm lines beyond the number of
    // content lines go under the last one.
    Amounts sum;
    const int contents = static_cast<int>(t.contentLines.size());
    int key3 = 0, key4 = 0;
    for (int n = 0; n < normCount; ++n) {
      // content is 0 without content lines and otherwise counts from 1. With two content lines,
      // norms 0, 1 and 2 give 1, 2 and 2. An item cut down to one norm gets only its first content
      // line, because a line is written when a norm first needs it.
      const int content = contents == 0 ? 0 : std::min(n, contents - 1) + 1;
      // key3 starts at 0, so an item without content lines does not enter this branch, and one
      // with them enters it at its first norm. key4 starts again under each new content line.
      if (content != key3) {
        key3 = content;
        key4 = 0;
        QdRow line;
        line.key0 = key0, line.key1 = key1, line.key2 = key2, line.key3 = key3;
        line.lbbz = 3;
        line.xmmc = t.contentLines[content - 1];
        InsertQd(line);
      }
      sum.Add(WriteNorm(chapter, t.norms[n], item.gcl, key0, key1, key2, key3, ++key4));
    }
    sum = sum.Rounded();

    // The item's per-unit values are its norm lines' amounts over its quantity.
    Prices& p = item.prices;
    // Dividing the summed amounts by the quantity loses what does not divide evenly. Norm amounts
    // of 100.00 over a quantity of 30 give a unit price of 3.33, and the item's amount is then
    // 99.90.
    p.rgf = RoundTo2(sum.rgf / item.gcl);
    p.clf = RoundTo2(sum.clf / item.gcl);
    p.jxf = RoundTo2(sum.jxf / item.gcl);
    p.glf = RoundTo2(sum.glf / item.gcl);
    p.lrf = RoundTo2(sum.lrf / item.gcl);
    p.zcf = RoundTo2(sum.zcf / item.gcl);
    p.jj = RoundTo2(sum.jj / item.gcl);
    // Built from the rounded parts and not from sum.zhdj, so the unit prices stored in the row add
    // up to its total.
    p.zhdj = RoundTo2(p.rgf + p.clf + p.jxf + p.glf + p.lrf + p.zcf);
    // Recomputed from the rounded unit prices so that price times quantity holds on the item row.
    // This is why an item can differ slightly from the sum of its norm lines.
    item.amounts = AmountsOf(p, item.gcl);
    UpdatePrices(itemId, item.prices, item.amounts);
    // Measures pass through here with key0 2 and are left out, because the lump-sum percentages
    // apply to the bill alone.
    if (key0 == 1) billTotal_ += item.amounts.zhdj;
    return item.amounts;
  }

  Amounts WriteNorm(const Chapter& chapter, const Norm& norm, double itemQuantity, int key0,
                    int key1, int key2, int key3, int key4) {
    QdRow row;
    row.key0 = key0, row.key1 = key1, row.key2 = key2, row.key3 = key3, row.key4 = key4;
    row.lbbz = 4;
    row.code = norm.code;
    row.xmmc = norm.name;
    row.dw = norm.unit;
    // The rounded quantity, not the exact product, is used for amounts and consumption, so both
    // can be recomputed from the stored row.
    row.gcl = Round3(itemQuantity * norm.perItemUnit);
    // A product below 0.0005 rounds to 0, which would give a line without amounts; it gets the
    // smallest step of three decimals instead.
    if (row.gcl <= 0) row.gcl = 0.001;

    // Collected in the order labour, materials, machines, main materials, which becomes the
    // insertion order in qd_xhl.
    std::vector<ConsumptionLine> lines;
    Resource& labour = catalogue_.Get(chapter.labour);
    if (norm.labourRate > 0) lines.push_back({&labour, norm.labourRate, 0});
    // base gathers costs at budget prices (ysj) for jj, while rgf, clf, jxf and zcf use market
    // prices (scj). For the site levelling norm, 4.56 days at 66.00 give 300.96.
    double base = norm.labourRate * labour.ysj;
    // Left unrounded through the loops and rounded once per kind of cost, so the rounding errors
    // of single resources do not build up.
    double clf = 0, jxf = 0, zcf = 0;
    for (const auto& u : norm.materials) {
      Resource& r = catalogue_.Get(u.clbh);
      lines.push_back({&r, u.rate, 0});
      clf += u.rate * r.scj;
      base += u.rate * r.ysj;
    }
    for (const auto& u : norm.machines) {
      Resource& r = catalogue_.Get(u.clbh);
      lines.push_back({&r, u.rate, 0});
      jxf += u.rate * r.scj;
      base += u.rate * r.ysj;
    }
    for (const auto& m : norm.mains) {
      // The size is drawn once for this use, and the same resource then serves price and
      // consumption. Repeated items of one template can thus differ in size and price. Main
      // materials add to zcf but not to base, so jj leaves them out.
      Resource& r = catalogue_.Member(m.family, static_cast<int>(random_.Between(m.first, m.last)));
      lines.push_back({&r, m.rate, 1});
      zcf += m.rate * r.scj;
    }

    Prices& p = row.prices;
    p.rgf = RoundTo2(norm.labourRate * labour.scj);
    p.clf = RoundTo2(clf);
    p.jxf = RoundTo2(jxf);
    p.zcf = RoundTo2(zcf);
    // The fees build on the rounded costs. With rgf 100.00 and jxf 20.00, a chapter at 0.21 on
    // labour and machines gets glf 25.20, and an installation chapter at 0.45 on labour alone gets
    // 45.00.
    const double feeBase = chapter.feesOnLabourOnly ? p.rgf : p.rgf + p.jxf;
    p.glf = RoundTo2(feeBase * chapter.glfRate);
    p.lrf = RoundTo2(feeBase * chapter.lrfRate);
    p.jj = RoundTo2(base);
    p.zhdj = RoundTo2(p.rgf + p.clf + p.jxf + p.glf + p.lrf + p.zcf);
    row.amounts = AmountsOf(p, row.gcl);
    // The prices and amounts are known by now, so a norm row is inserted complete and needs no
    // update. Its ID links the consumption rows that follow.
    const std::int64_t id = InsertQd(row);

    for (const auto& line : lines) {
      // Four decimals, one more than the norm quantity has: 4.56 days at 12.346 units give
      // 56.2978.
      const double sl = Round4(line.rate * row.gcl);
      const Resource& r = *line.resource;
      // Name and size are joined with a space; the test avoids a trailing space for a resource
      // without a size.
      const std::string mc = r.xhgg.empty() ? r.mc : r.mc + " " + r.xhgg;
      connection_.Execute(
          "INSERT INTO qd_xhl (qdid, clbh, wcbz, mc, dw, sl, scj) VALUES (?, ?, ?, ?, ?, ?, ?)",
          {Variant::Integer(id), Variant::Text(r.clbh), Variant::Integer(line.wcbz),
           Variant::Text(mc), Variant::Text(r.dw), Variant::Float(sl), Variant::Float(r.scj)});
      // Adds the rounded value that was just written, so the total in rcjhz matches the sum of the
      // qd_xhl rows to its three decimals. Writing through the pointer changes the catalogue entry
      // itself.
      line.resource->consumed += sl;
      line.resource->used = true;
    }
    return row.amounts;
  }

  void WriteMeasures() {
    // Measures: rows of kind 0 head the priced and the lump-sum measures; a division and priced
    // items with norm lines between them, lump-sum items without.
    QdRow priced;
    priced.key0 = 2;
    priced.xmmc = "单价措施项目";
    InsertQd(priced);
    // Built as an ordinary chapter so that WriteDivision can write it. The templates live in this
    // local object and pricedItems points into them, so its items must not change before the
    // division is written.
    Chapter measures{"0117", "措施项目", "R0001", 0.21, 0.12, false, MeasureItems()};
    std::vector<ItemInstance> pricedItems;
    for (const auto& t : measures.items) {
      pricedItems.push_back({&t, static_cast<int>(t.norms.size())});
    }
    // Takes key1 1, after the heading row with key1 0. The consumption of these norms goes into
    // the same catalogue totals as that of the bill.
    WriteDivision(measures, 2, 1, pricedItems);

    QdRow lumpSum;
    lumpSum.key0 = 2, lumpSum.key1 = 2;
    lumpSum.xmmc = "总价措施项目";
    InsertQd(lumpSum);
    struct LumpSum {
      const char* code;
      const char* name;
      double percent;  // of the priced works
    };
    const LumpSum items[] = {{"011707001001", "安全文明施工", 3.1},
                             {"011707002001", "夜间施工", 0.4},
                             {"011707005001", "冬雨季施工", 0.6}};
    int key2 = 0;
    for (const auto& li : items) {
      QdRow row;
      // Kind 2 like a bill item, but written directly: no norm lines, no consumption and no change
      // to billTotal_, so the three percentages apply to the same total.
      row.key0 = 2, row.key1 = 2, row.key2 = ++key2, row.lbbz = 2;
      row.code = li.code;
      row.xmmc = li.name;
      row.dw = "项";
      // A quantity of 1 makes the amount equal to the unit price, which is why it can be copied
      // below.
      row.gcl = 1;
      // A bill total of 1000000.00 at 3.1 percent gives 31000.00, and an empty bill gives 0. The
      // other price parts stay 0, as a lump sum is not split into labour, materials and machines.
      row.prices.zhdj = RoundTo2(billTotal_ * li.percent / 100.0);
      row.amounts.zhdj = row.prices.zhdj;
      const std::int64_t id = InsertQd(row);
      InsertWorkContent(id, "按有关规定计取", "", "费率 " + FloatToStr(li.percent) + "%");
    }
  }

  void WriteOtherItems() {
    // Other items of the project (key0 3), all rows of kind 0.
    const struct {
      const char* name;
      double amount;
    } rows[] = {{"暂列金额", 50000.00},
                {"专业工程暂估价", 0.00},
                {"计日工", 3600.00},
                {"总承包服务费", 0.00}};
    int key1 = 0;
    for (const auto& r : rows) {
      QdRow row;
      row.key0 = 3, row.key1 = ++key1;
      row.xmmc = r.name;
      row.dw = "项";
      // Only the total is set; unit price and quantity stay 0, so here hj_zhdj is a given figure
      // and not price times quantity.
      row.amounts.zhdj = r.amount;
      InsertQd(row);
    }
  }

  void WriteResourceSummary() {
    // Every resource of the catalogue; the ones no norm line consumed (equipment bought apart
    // from the norms, sizes the bill did not pick) get a quantity of their own, in
    // proportion to the size of the project.
    const double scale = std::max(1.0, options_.normLines / 120.0);
    // Runs in catalogue order, which fixes the row order and, for unused resources, the order of
    // the draws.
    for (auto& r : catalogue_.all()) {
      double sl = Round3(r.consumed);
      // Which resources are unused depends on the bill, so the number of draws made here varies
      // with it. No later step draws, so this does not disturb other rows.
      if (!r.used) {
        const bool pieces = r.dw == "台" || r.dw == "套" || r.dw == "个" || r.dw == "樘";
        // Countable units get whole numbers, also after scaling. For 600 norm lines scale is 5, so
        // a draw of 7 gives 35 pieces; up to 120 lines scale stays at 1.
        sl = pieces ? std::round(static_cast<double>(random_.Between(1, 24)) * scale)
                    : Round3(random_.Decimal(5, 400, 3) * scale);
      }
      // Negative where the market price lies below the budget price: 285.00 against 300.00 gives
      // -15.00, and jchj is then negative too.
      const double jc = RoundTo2(r.scj - r.ysj);
      connection_.Execute(
          "INSERT INTO rcjhz (clbh, mc, dw, xhgg, sl, ysj, scj, jc, jchj, SCLB, SCBZ, ZCBZ, "
          "WCBZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {Variant::Text(r.clbh), Variant::Text(r.mc), Variant::Text(r.dw), Variant::Text(r.xhgg),
           Variant::Float(sl), Variant::Float(r.ysj), Variant::Float(r.scj), Variant::Float(jc),
           Variant::Float(RoundTo2(jc * sl)), Variant::Integer(r.sclb), Variant::Integer(r.scbz),
           Variant::Integer(r.zcbz), Variant::Integer(r.wcbz)});
    }
  }

  // Fixed values that use neither the options nor the generator, so this step does not depend on
  // the ones before it.
  void WriteProjectInformation() {
    const char* info[][2] = {
        {"建设单位", "某市教育局"},
        {"工程名称", "某市第一中学综合教学楼"},
        {"结构类型", "框架结构"},
        {"建筑面积", "5860.00"},
        {"编制单位", "某工程造价咨询有限公司"},
        {"编制日期", "2024年3月15日"},
    };
    for (const auto& row : info) {
      connection_.Execute("INSERT INTO jbxx (mc, nr) VALUES (?, ?)",
                          {Variant::Text(row[0]), Variant::Text(row[1])});
    }
    connection_.Execute("INSERT INTO mark (qdmc_dyfs, fl_gf, fl_sj) VALUES (?, ?, ?)",
                        {Variant::Integer(1), Variant::Float(3.54), Variant::Float(3.48)});
  }

  // Item codes: nine digits of the kind of work and three of the item's number within that
  // kind (001 to 999, then again from 001). Supplementary items keep their own code.
  std::string ItemCode(const std::string& code9) {
    // The length is in bytes, which equals characters for these ASCII codes. A supplementary code
    // is not numbered and so repeats unchanged in each round of the plan.
    if (code9.size() != 9) return code9;
    // The stored counter starts at 0 and gives 1; 998 gives 999, and 999 wraps to 1. It is kept
    // per nine-digit code and not per template: the two plastic pipe templates share 031001006, so
    // a bill that reaches both gives them 001 and 002 in the first round.
    const int n = itemNumbers_[code9]++ % 999 + 1;
    // 1007 without its first digit is 007, which keeps the code at twelve digits.
    std::string suffix = std::to_string(1000 + n).substr(1);
    return code9 + suffix;
  }

  // Writes a row and returns its ID for later updates and for the linked tables. The callers
  // insert in key order, so IDs rise in that same order. Values are bound by position, so the
  // column list, the 28 marks and the values must change together.
  std::int64_t InsertQd(const QdRow& r) {
    // Raised before use, so IDs start at 1 and the default qdid of 0 in the linked tables refers
    // to no row.
    const std::int64_t id = ++nextId_;
    const Prices& p = r.prices;
    const Amounts& a = r.amounts;
    connection_.Execute(
        "INSERT INTO QD (ID, key0, key1, key2, key3, key4, lbbz, code, xmmc, dw, bz, gcl, zhdj, "
        "hj_zhdj, rgf, clf, jxf, glf, lrf, zcf, jj, hj_rgf, hj_clf, hj_jxf, hj_glf, hj_lrf, "
        "hj_zcf, hj_jj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?)",
        {Variant::Integer(id),     Variant::Integer(r.key0), Variant::Integer(r.key1),
         Variant::Integer(r.key2), Variant::Integer(r.key3), Variant::Integer(r.key4),
         Variant::Integer(r.lbbz), Variant::Text(r.code),    Variant::Text(r.xmmc),
         Variant::Text(r.dw),      Variant::Text(r.bz),      Variant::Float(r.gcl),
         Variant::Float(p.zhdj),   Variant::Float(a.zhdj),   Variant::Float(p.rgf),
         Variant::Float(p.clf),    Variant::Float(p.jxf),    Variant::Float(p.glf),
         Variant::Float(p.lrf),    Variant::Float(p.zcf),    Variant::Float(p.jj),
         Variant::Float(a.rgf),    Variant::Float(a.clf),    Variant::Float(a.jxf),
         Variant::Float(a.glf),    Variant::Float(a.lrf),    Variant::Float(a.zcf),
         Variant::Float(a.jj)});
    return id;
  }

  // The work content, item features and description of the bill item `qdid`.
  void InsertWorkContent(std::int64_t qdid, std::string gznr, std::string xmtz, std::string qdms) {
    connection_.Execute("INSERT INTO qd_gznr (qdid, gznr, xmtz, qdms) VALUES (?, ?, ?, ?)",
                        {Variant::Integer(qdid), Variant::Text(std::move(gznr)),
                         Variant::Text(std::move(xmtz)), Variant::Text(std::move(qdms))});
  }

  // Sets the prices and amounts of an item once its norm lines are known, leaving keys, texts and
  // quantity alone. The ID is bound last because its mark stands in the WHERE clause.
  void UpdatePrices(std::int64_t id, const Prices& p, const Amounts& a) {
    connection_.Execute(
        "UPDATE QD SET zhdj = ?, hj_zhdj = ?, rgf = ?, clf = ?, jxf = ?, glf = ?, lrf = ?, "
        "zcf = ?, jj = ?, hj_rgf = ?, hj_clf = ?, hj_jxf = ?, hj_glf = ?, hj_lrf = ?, "
        "hj_zcf = ?, hj_jj = ? WHERE ID = ?",
        {Variant::Float(p.zhdj), Variant::Float(a.zhdj), Variant::Float(p.rgf),
         Variant::Float(p.clf), Variant::Float(p.jxf), Variant::Float(p.glf), Variant::Float(p.lrf),
         Variant::Float(p.zcf), Variant::Float(p.jj), Variant::Float(a.rgf), Variant::Float(a.clf),
         Variant::Float(a.jxf), Variant::Float(a.glf), Variant::Float(a.lrf), Variant::Float(a.zcf),
         Variant::Float(a.jj), Variant::Integer(id)});
  }

  void UpdateAmounts(std::int64_t id, const Amounts& a) {
    connection_.Execute(
        "UPDATE QD SET hj_zhdj = ?, hj_rgf = ?, hj_clf = ?, hj_jxf = ?, hj_glf = ?, hj_lrf = ?, "
        "hj_zcf = ?, hj_jj = ? WHERE ID = ?",
        {Variant::Float(a.zhdj), Variant::Float(a.rgf), Variant::Float(a.clf),
         Variant::Float(a.jxf), Variant::Float(a.glf), Variant::Float(a.lrf), Variant::Float(a.zcf),
         Variant::Float(a.jj), Variant::Integer(id)});
  }

  Connection& connection_;
  // A reference, so the caller's options must live as long as the writer.
  const SampleOptions& options_;
  // Must be declared before catalogue_: members are initialised in declaration order, and the
  // catalogue's constructor already draws from this generator.
  Random random_;
  Catalogue catalogue_;
  std::int64_t nextId_ = 0;
  int itemCount_ = 0;
  double billTotal_ = 0;  // the priced bill items of key0 1, for the lump-sum measures
  // Numbers given out so far for each nine-digit code, over the bill and the measures together.
  std::map<std::string, int> itemNumbers_;
};

// The code divisions of the bill-of-quantities standard: the two-digit works and the four-digit
// chapters within them, with the code and name printed on a division heading.
struct CodeDivision {
  // Two digits for a kind of works and four for a chapter within it. This is unique in the table
  // while bm is not, since the letters start again under each kind: A is both 0101 and 0301.
  const char* key;
  const char* bm;
  const char* mc;
};

// Covers more chapters than the bill templates use. Kinds 02, 04 and 05 have only their own
// two-digit row, so a four-digit code under them has no entry.
const CodeDivision kCodeDivisions[] = {
    {"01", "01", "房屋建筑与装饰工程"},
    {"0101", "A", "土石方工程"},
    {"0102", "B", "地基处理与边坡支护工程"},
    {"0103", "C", "桩基工程"},
    {"0104", "D", "砌筑工程"},
    {"0105", "E", "混凝土及钢筋混凝土工程"},
    {"0106", "F", "金属结构工程"},
    {"0107", "G", "木结构工程"},
    {"0108", "H", "门窗工程"},
    {"0109", "J", "屋面及防水工程"},
    {"0110", "K", "保温、隔热、防腐工程"},
    {"0111", "L", "楼地面装饰工程"},
    {"0112", "M", "墙、柱面装饰与隔断、幕墙工程"},
    {"0113", "N", "天棚工程"},
    {"0114", "P", "油漆、涂料、裱糊工程"},
    {"0115", "Q", "其他装饰工程"},
    {"0116", "R", "拆除工程"},
    {"0117", "S", "措施项目"},
    {"02", "02", "仿古建筑工程"},
    {"03", "03", "通用安装工程"},
    {"0301", "A", "机械设备安装工程"},
    {"0302", "B", "热力设备安装工程"},
    {"0303", "C", "静置设备与工艺金属结构制作安装工程"},
    {"0304", "D", "电气设备安装工程"},
    {"0305", "E", "建筑智能化工程"},
    {"0306", "F", "自动化控制仪表安装工程"},
    {"0307", "G", "通风空调工程"},
    {"0308", "H", "工业管道工程"},
    {"0309", "J", "消防工程"},
    {"0310", "K", "给排水、采暖、燃气工程"},
    {"0311", "L", "通信设备及线路工程"},
    {"0312", "M", "刷油、防腐蚀、绝热工程"},
    {"0313", "N", "措施项目"},
    {"04", "04", "市政工程"},
    {"05", "05", "园林绿化工程"},
};

// Deletes a database and its rollback journal, both before a new file is written and after a
// failed write. SQLite could otherwise take a leftover journal of that name for an unfinished
// transaction of the new file and roll it back.
void RemoveFile(const std::string& path) {
  // The overload with an error code does not throw for file errors. A missing file is no problem,
  // and a failed deletion does not replace the exception that a caller's catch block is about to
  // pass on.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  std::filesystem::remove(path + "-journal", ignored);
}

}  // namespace

// Creates the six project tables and their indexes. The statements have no IF NOT EXISTS, so the
// database must not hold these tables yet.
void CreateProjectSchema(Connection& connection) {
  // Column types are written so that the host's dialect and SQLite read them alike. Texts
  // default to the empty text and numbers to 0, as the host fills its rows.
  connection.Execute(
      "CREATE TABLE QD (ID Integer PRIMARY KEY, key0 Integer DEFAULT 0, key1 Integer DEFAULT 0, "
      "key2 Integer DEFAULT 0, key3 Integer DEFAULT 0, key4 Integer DEFAULT 0, "
      "lbbz Integer DEFAULT 0, code VarChar(50) DEFAULT \"\", xmmc LongChar DEFAULT \"\", "
      "dw VarChar(20) DEFAULT \"\", bz LongChar DEFAULT \"\", gcl Double DEFAULT 0, "
      "zhdj Double DEFAULT 0, hj_zhdj Double DEFAULT 0, rgf Double DEFAULT 0, "
      "clf Double DEFAULT 0, jxf Double DEFAULT 0, glf Double DEFAULT 0, lrf Double DEFAULT 0, "
      "zcf Double DEFAULT 0, jj Double DEFAULT 0, hj_rgf Double DEFAULT 0, "
      "hj_clf Double DEFAULT 0, hj_jxf Double DEFAULT 0, hj_glf Double DEFAULT 0, "
      "hj_lrf Double DEFAULT 0, hj_zcf Double DEFAULT 0, hj_jj Double DEFAULT 0)");
  // qdid holds the ID of a bill row, but no foreign key enforces it; the writer keeps the link
  // right by inserting the QD row first.
  connection.Execute(
      "CREATE TABLE qd_gznr (qdid Integer DEFAULT 0, gznr LongChar DEFAULT \"\", "
      "xmtz LongChar DEFAULT \"\", qdms LongChar DEFAULT \"\")");
  // mc and scj repeat resource data, so a consumption line can be read without a join to rcjhz.
  // The mc written here includes the size, which rcjhz keeps apart in xhgg.
  connection.Execute(
      "CREATE TABLE qd_xhl (qdid Integer DEFAULT 0, clbh VarChar(20) DEFAULT \"\", "
      "wcbz Integer DEFAULT 0, mc LongChar DEFAULT \"\", dw VarChar(20) DEFAULT \"\", "
      "sl Double DEFAULT 0, scj Double DEFAULT 0)");
  // Consumption lines refer to these rows through clbh, though nothing in the schema makes that
  // code unique; uniqueness rests on the catalogue.
  connection.Execute(
      "CREATE TABLE rcjhz (clbh VarChar(20) DEFAULT \"\", mc VarChar(50) DEFAULT \"\", "
      "dw VarChar(20) DEFAULT \"\", xhgg VarChar(50) DEFAULT \"\", sl Double DEFAULT 0, "
      "ysj Double DEFAULT 0, scj Double DEFAULT 0, jc Double DEFAULT 0, jchj Double DEFAULT 0, "
      "SCLB Integer DEFAULT 0, SCBZ Integer DEFAULT 0, ZCBZ Integer DEFAULT 0, "
      "WCBZ Integer DEFAULT 0)");
  connection.Execute("CREATE TABLE jbxx (mc VarChar(50) DEFAULT \"\", nr LongChar DEFAULT \"\")");
  connection.Execute(
      "CREATE TABLE mark (qdmc_dyfs Integer DEFAULT 0, fl_gf Double DEFAULT 0, "
      "fl_sj Double DEFAULT 0)");
  // The reports read the bill in key order and a bill item's texts by its ID.
  connection.Execute("CREATE INDEX QD_Keys ON QD (key0, key1, key2, key3, key4)");
  connection.Execute("CREATE INDEX qd_gznr_qdid ON qd_gznr (qdid)");
  // One norm row can own several consumption rows, so the index cannot be UNIQUE; without it a
  // lookup by qdid would scan the table.
  connection.Execute("CREATE INDEX qd_xhl_qdid ON qd_xhl (qdid)");
}

// Creates the schema before the writer's transaction begins, so an exception while rows are
// written does not undo the tables. WriteSampleProjectFile covers that case by deleting the file.
void WriteSampleProject(Connection& connection, const SampleOptions& options) {
  CreateProjectSchema(connection);
  ProjectWriter(connection, options).Write();
}

// Creates and fills the table of code divisions in a database that does not have it yet. The
// inserts share one transaction so that SQLite does not commit each row by itself.
void WriteReportDatabase(Connection& connection) {
  // key is an SQL keyword, so the column name stands in brackets here and in the insert.
  connection.Execute(
      "CREATE TABLE qd_fb_2 ([key] VarChar(10) DEFAULT \"\", BM VarChar(20) DEFAULT \"\", "
      "MC VarChar(50) DEFAULT \"\")");
  connection.BeginTransaction();
  for (const auto& d : kCodeDivisions) {
    connection.Execute("INSERT INTO qd_fb_2 ([key], BM, MC) VALUES (?, ?, ?)",
                       {Variant::Text(d.key), Variant::Text(d.bm), Variant::Text(d.mc)});
  }
  connection.Commit();
}

// Writes the report database to a fresh file. An old file is removed first because CREATE TABLE
// would fail on its existing table, and an exception while writing deletes the partial file and is
// passed on.
void WriteReportDatabaseFile(const std::string& path) {
  const std::filesystem::path file(path);
  // A bare file name has no parent path, and then there is no folder to create.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  RemoveFile(path);
  try {
    auto connection = db::OpenConnection(db::ConnectionTextForFile(path), true);
    WriteReportDatabase(*connection);
  } catch (...) {
    // connection belongs to the try block, so it has gone out of scope before the file is deleted
    // here.
    RemoveFile(path);
    throw;
  }
}

// Replaces the project at path by the same steps as WriteReportDatabaseFile, then writes the
// report database in the folder next to it.
void WriteSampleProjectFile(const std::string& path, const SampleOptions& options) {
  const std::filesystem::path file(path);
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  RemoveFile(path);
  try {
    auto connection = db::OpenConnection(db::ConnectionTextForFile(path), true);
    WriteSampleProject(*connection, options);
  } catch (...) {
    RemoveFile(path);
    throw;
  }
  // Reached only when the project is complete and its connection is out of scope. If this call
  // throws, it removes its own file and the finished project stays in place.
  WriteReportDatabaseFile(ReportDatabasePathBeside(path));
}

// For a project at out/school.db the result is out/system/BaoBiao.TBL; a bare file name gives a
// path relative to the current folder. The folder need not exist, since WriteReportDatabaseFile
// creates it.
std::string ReportDatabasePathBeside(const std::string& projectPath) {
  const std::filesystem::path folder = std::filesystem::path(projectPath).parent_path();
  return (folder / "system" / "BaoBiao.TBL").string();
}

}  // namespace qzv::sample
