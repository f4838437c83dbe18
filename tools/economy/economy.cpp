// Economy check: plays a model of an attentive player through the park's economy, using the
// configuration (host/vorn/android/init.json) and the master tables (Resources/res/*.csv)
// exactly as the game reads them, and prints the time at which each milestone is reached.
// docs/economy.md quotes its output and explains the model.
//
// It is a reviewing tool, not a build step: nothing in the build compiles or runs it.
//   c++ -std=c++17 -O2 -o /tmp/economy tools/economy/economy.cpp
//   /tmp/economy [source directory] [--resets]
//
// The model works in doubles (the game in big numbers); prices and takings are floored where
// the game floors them, so early-game numbers are exact and late-game ones are close.
// The player:
//   - collects every full attraction after a reaction delay (kDelay seconds) unless the
//     attraction fills automatically (an item of effect type 2);
//   - touches each new guest kind soon after it starts to visit (the first-meeting bonus,
//     4 x the sum of all next level-up prices) but otherwise ignores guests, videos, boosts
//     and Rida's bonus (so the times are upper bounds for a player who uses them);
//   - always buys the option (level-up, opening, coin item) with the shortest payback time
//     (price / gain in coins per second), waiting for it when it is not yet affordable;
//   - with --resets: takes the smile change as soon as the park's score reaches 100 and half
//     the smiles already held (each change then raises the takings bonus by at least half),
//     and replays from an empty park.
#include <picojson.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kDelay = 1.0;      // seconds between "full" and "collected"
constexpr double kEndHours = 2000;  // the model stops here
constexpr int kMaxLevel = 999;

struct Plot {
    double price = 0, levelBase = 0, costup = 0, inflation = 0, produce = 0, interval = 0, gold = 0,
           speedup = 0;
};
struct LevelRow {
    int lv = 0, type = 0, version = 1;
    double value = 1;
};
struct Item {
    int type = 0, target = -1, currency = 0;
    double value = 0, price = 0;
    std::string name;
};
struct Guest {
    int plot = 0, lv = 0;
};

std::vector<std::map<std::string, std::string>> readCsv(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::map<std::string, std::string>> rows;
    std::string line;
    std::vector<std::string> header;
    auto split = [](const std::string& s) {
        std::vector<std::string> out;
        std::string cur;
        for (char c : s) {
            if (c == ',') {
                out.push_back(cur);
                cur.clear();
            } else if (c != '\r') {
                cur += c;
            }
        }
        if (!cur.empty()) out.push_back(cur);
        return out;
    };
    if (!std::getline(in, line)) return rows;
    header = split(line);
    while (std::getline(in, line)) {
        auto fields = split(line);
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < header.size(); ++i)
            row[header[i]] = i < fields.size() ? fields[i] : "";
        rows.push_back(row);
    }
    return rows;
}

// getConvertCppint: three decimals of the mantissa survive when e >= 1.
double convertInt(double m, int e) {
    if (e > 0) {
        m *= 1000.0;
        --e;
    }
    double r = std::trunc(m);
    for (int i = 0; i < e; ++i) r *= 1000.0;
    return r;
}
double convertFloat(double m, int e) {
    for (int i = 0; i < e; ++i) m *= 1000.0;
    return m;
}

std::string hms(double s) {
    char buf[64];
    if (s < 3600)
        std::snprintf(buf, sizeof buf, "%d min %02d s", int(s / 60), int(std::fmod(s, 60)));
    else
        std::snprintf(buf, sizeof buf, "%.1f h", s / 3600);
    return buf;
}

std::string shortNum(double v) {
    static const char* units[] = {"",  "K", "M", "G", "T", "A", "B", "C", "D", "E",
                                  "F", "G", "H", "U", "J", "K", "L", "M", "N", "P",
                                  "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    int u = 0;
    while (v >= 1000 && u < 29) {
        v /= 1000;
        ++u;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3g%s", v, units[u]);
    return buf;
}

class Model {
  public:
    Plot plot[9];
    std::vector<LevelRow> levels;
    std::vector<Item> items;
    std::vector<Guest> guests;
    double goldBonus = 0;

    // Park state.
    int level[9] = {};
    bool open[9] = {};
    std::vector<bool> owned;
    std::vector<bool> met;
    double money = 0, smiles = 0, bonusAdd = 0, t = 0;

    void resetPark() {
        for (int p = 0; p < 9; ++p) {
            level[p] = 0;
            open[p] = false;
        }
        owned.assign(items.size(), false);
        money = 0;
    }

    double discount(int p, double price) const {
        double d = 0;
        for (size_t i = 0; i < items.size(); ++i)
            if (owned[i] && items[i].type == 4 && (items[i].target == -1 || items[i].target == p))
                d += items[i].value;
        return std::floor(price * (1.0 - d));
    }
    double openPrice(int p) const { return discount(p, plot[p].price); }
    double levelCost(int p) const {
        const Plot& h = plot[p];
        double L = level[p];
        double c = h.levelBase;
        return discount(
            p, std::floor(c + 1 +
                          (L - 1) * std::pow(c * h.costup / 1000.0, 1 + L * h.inflation / 1000.0)));
    }
    double bonus() const { return 1 + bonusAdd * smileValue(); }
    double smileValue() const {
        double s = goldBonus;
        for (size_t i = 0; i < items.size(); ++i)
            if (owned[i] && items[i].type == 3 && items[i].target == -1) s += items[i].value;
        return s;
    }
    bool autoCollect(int p) const {
        for (size_t i = 0; i < items.size(); ++i)
            if (owned[i] && items[i].type == 2 && items[i].target == p) return true;
        return false;
    }
    // Coins per second of plot p at level lv in active play.
    double rate(int p, int lv) const {
        if (lv < 1) return 0;
        float itemTime = 1, itemIncome = 1, levelTime = 1, levelIncome = 1;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!owned[i] || !(items[i].target == -1 || items[i].target == p)) continue;
            if (items[i].type == 1) itemIncome *= float(items[i].value);
            if (items[i].type == 0) itemTime *= float(items[i].value);
        }
        for (const LevelRow& r : levels) {
            if (r.lv > lv) continue;
            if (r.type == 0) levelTime *= float(r.value);
            if (r.type == 1) levelIncome *= float(r.value);
        }
        double frames = std::trunc(plot[p].interval * 60 * itemTime * levelTime);
        if (frames < 1) frames = 1;
        double takings =
            std::floor(plot[p].produce * lv * double(itemIncome * levelIncome) * bonus());
        return takings / (frames / 60.0 + (autoCollect(p) ? 0 : kDelay));
    }
    double totalRate() const {
        double r = 0;
        for (int p = 0; p < 9; ++p)
            if (open[p]) r += rate(p, level[p]);
        return r;
    }
    double score() const {
        double s = 0;
        for (int p = 0; p < 9; ++p)
            if (open[p]) s += std::floor(level[p] * plot[p].gold);
        return s;
    }
    int version(int lv) const {
        for (const LevelRow& r : levels)
            if (r.lv >= lv) return r.version;
        return levels.empty() ? 1 : levels.back().version;
    }
    double nextCostSum() const {
        double s = 0;
        for (int p = 0; p < 9; ++p)
            if (open[p] && level[p] < kMaxLevel) s += levelCost(p);
        return s;
    }
};

bool loadModel(const std::string& root, Model& m) {
    std::ifstream in(root + "/host/vorn/android/init.json");
    std::stringstream ss;
    ss << in.rdbuf();
    picojson::value v;
    std::string err = picojson::parse(v, ss.str());
    if (!err.empty() || !v.is<picojson::object>()) {
        std::fprintf(stderr, "init.json: %s\n", err.c_str());
        return false;
    }
    const auto& o = v.get<picojson::object>();
    auto arr = [&](const char* k, int i) {
        const auto& a = o.at(k).get<picojson::array>();
        return i < int(a.size()) ? a[i].get<double>() : 0.0;
    };
    for (int p = 0; p < 9; ++p) {
        Plot& h = m.plot[p];
        h.price = convertInt(arr("price_ini", p), int(arr("price_ini_sub", p)));
        h.levelBase = convertFloat(arr("levelup_cost_ini", p), int(arr("levelup_cost_ini_sub", p)));
        h.costup = arr("costup", p);
        h.inflation = arr("inflation", p);
        h.produce = convertFloat(arr("produce_ini", p), int(arr("produce_ini_sub", p)));
        h.interval = arr("produce_interval", p);
        h.gold = convertFloat(arr("gold_blend", p), int(arr("gold_blend_sub", p)));
        h.speedup = arr("human_speedup", p);
    }
    m.goldBonus = o.at("gold_bonus").get<double>();
    for (auto& r : readCsv(root + "/Resources/res/level.csv")) {
        LevelRow l;
        l.lv = std::atoi(r["lv"].c_str());
        l.type = std::atoi(r["effect_type"].c_str());
        l.value = std::atof(r["effect_value"].c_str());
        l.version = std::atoi(r["version"].c_str());
        m.levels.push_back(l);
    }
    for (auto& r : readCsv(root + "/Resources/res/item.csv")) {
        Item it;
        it.type = std::atoi(r["effect_type"].c_str());
        it.target = std::atoi(r["target"].c_str());
        it.currency = std::atoi(r["item_type"].c_str());
        it.value = std::atof(r["effect_value"].c_str());
        it.price = convertInt(std::atof(r["price"].c_str()), std::atoi(r["price_sub"].c_str()));
        it.name = r["name"];
        m.items.push_back(it);
    }
    auto humans = readCsv(root + "/Resources/res/human.csv");
    for (size_t k = 0; k < humans.size() && k < 36; ++k)
        m.guests.push_back({std::atoi(humans[k]["unlock_house"].c_str()),
                            std::atoi(humans[k]["unlock_lv"].c_str())});
    m.met.assign(m.guests.size(), false);
    return true;
}

struct Events {
    std::vector<std::pair<double, std::string>> list;
    std::map<std::string, bool> seen;
    void once(const std::string& what, double t) {
        if (seen[what]) return;
        seen[what] = true;
        list.push_back({t, what});
    }
};

// One run from an empty park until the end time or, with resets, until a smile change.
// Returns true when the run ended in a smile change.
bool play(Model& m, Events& ev, double endTime, bool resets, int run) {
    m.resetPark();
    char tag[32];
    std::snprintf(tag, sizeof tag, "run %d: ", run);
    std::string pre = resets ? tag : "";
    bool first = true;
    while (m.t < endTime) {
        // The options and their payback times.
        double base = m.totalRate();
        int bestKind = -1, bestIndex = -1;
        double bestCost = 0, bestPay = 1e300;
        auto consider = [&](int kind, int index, double cost, double gain) {
            if (gain <= 0) return;
            double pay = cost / gain;
            if (cost <= m.money && cost <= 0) pay = -1;
            if (pay < bestPay) {
                bestPay = pay;
                bestKind = kind;
                bestIndex = index;
                bestCost = cost;
            }
        };
        for (int p = 0; p < 9; ++p) {
            if (!m.open[p]) {
                // Only the next closed plot in order is worth considering for a player.
                consider(0, p, m.openPrice(p), m.rate(p, 1) > 0 ? m.rate(p, 1) : 1e-9);
                break;
            }
            if (m.level[p] < kMaxLevel)
                consider(1, p, m.levelCost(p), m.rate(p, m.level[p] + 1) - m.rate(p, m.level[p]));
        }
        for (size_t i = 0; i < m.items.size(); ++i) {
            const Item& it = m.items[i];
            if (m.owned[i] || it.currency != 0) continue;
            m.owned[i] = true;
            double gain = m.totalRate() - base;
            if (it.type == 4) gain = base * it.value * 0.5;  // a discount is worth part of a saving
            m.owned[i] = false;
            consider(2, int(i), it.price, gain);
        }
        if (bestKind < 0) break;
        if (bestCost > m.money) {
            if (base <= 0) break;
            double wait = (bestCost - m.money) / base;
            if (m.t + wait > endTime) {
                m.money += base * (endTime - m.t);
                m.t = endTime;
                break;
            }
            m.t += wait;
            m.money = bestCost;
        }
        m.money -= bestCost;
        if (bestKind == 0) {
            m.open[bestIndex] = true;
            m.level[bestIndex] = 1;
            ev.once(pre + "plot " + std::to_string(bestIndex) + " opens", m.t);
            if (first) {
                m.money += 10;  // the tutorial's two bonuses of 5 coins
                first = false;
            }
        } else if (bestKind == 1) {
            int p = bestIndex;
            ++m.level[p];
            int v = m.version(m.level[p]);
            if (v > 1)
                ev.once(pre + "plot " + std::to_string(p) + " version " + std::to_string(v), m.t);
            if (m.level[p] == kMaxLevel)
                ev.once(pre + "plot " + std::to_string(p) + " level 999", m.t);
        } else {
            m.owned[bestIndex] = true;
            ev.once(pre + "item \"" + m.items[bestIndex].name + "\"", m.t);
        }
        // New guest kinds met: the first-meeting bonus.
        for (size_t k = 0; k < m.guests.size(); ++k) {
            int p = m.guests[k].plot;
            if (!m.met[k] && m.open[p] && m.level[p] >= m.guests[k].lv) {
                m.met[k] = true;
                m.money += 4 * m.nextCostSum();
            }
        }
        double s = m.score();
        if (s >= 100) ev.once(pre + "score 100 (smile change offered)", m.t);
        if (s >= 1000) ev.once(pre + "score 1000", m.t);
        if (s >= 10000) ev.once(pre + "score 10000", m.t);
        if (resets && s >= 100 && s >= 0.5 * m.smiles) {
            // Smile change: a minute for the touches, then an empty park.
            m.smiles += s;
            m.bonusAdd = m.smiles;
            m.t += 60;
            char buf[160];
            std::snprintf(buf, sizeof buf, "%ssmile change: %s smiles, takings x%.2f", pre.c_str(),
                          shortNum(m.smiles).c_str(), m.bonus());
            ev.list.push_back({m.t, buf});
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = ".";
    bool resets = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--resets")
            resets = true;
        else
            root = a;
    }
    Model m;
    if (!loadModel(root, m)) return 1;

    std::printf("first prices and takings (active play, reaction delay %.0f s)\n", kDelay);
    std::printf(
        "plot  open price  lv-up 1->2  lv-up 99->100  lv-up 998->999  coins/s lv1  coins/s "
        "lv100\n");
    for (int p = 0; p < 9; ++p) {
        m.resetPark();
        m.open[p] = true;
        m.level[p] = 1;
        double c1 = m.levelCost(p);
        m.level[p] = 99;
        double c99 = m.levelCost(p);
        m.level[p] = 998;
        double c998 = m.levelCost(p);
        std::printf("%4d  %10s  %10s  %13s  %14s  %11s  %13s\n", p,
                    shortNum(m.openPrice(p)).c_str(), shortNum(c1).c_str(), shortNum(c99).c_str(),
                    shortNum(c998).c_str(), shortNum(m.rate(p, 1)).c_str(),
                    shortNum(m.rate(p, 100)).c_str());
    }
    m.resetPark();

    Events ev;
    double end = kEndHours * 3600;
    int run = 1;
    while (play(m, ev, end, resets, run) && m.t < end) ++run;
    std::sort(ev.list.begin(), ev.list.end());
    std::printf("\nmilestones (%s)\n", resets ? "with smile changes" : "one run, no smile change");
    for (auto& e : ev.list) std::printf("%12s  %s\n", hms(e.first).c_str(), e.second.c_str());
    std::printf("\nat the end (%s): score %s, money %s, coins/s %s, levels", hms(m.t).c_str(),
                shortNum(m.score()).c_str(), shortNum(m.money).c_str(),
                shortNum(m.totalRate()).c_str());
    for (int p = 0; p < 9; ++p) std::printf(" %d", m.level[p]);
    std::printf("\n");
    return 0;
}
