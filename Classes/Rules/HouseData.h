// HouseData: the configuration record of one attraction plot, twelve numbers as the
// configuration file gives them (per-plot arrays of "init.json"). A pair ending in "_sub" is
// a mantissa and its exponent in thousands (m x 1000^e).
//
// A plain value; GameData holds the nine records the game took, the rules' tables a copy.
#pragma once

struct HouseData {
    double price_ini = 0;
    double price_ini_sub = 0;
    double levelup_cost_ini = 0;
    double levelup_cost_ini_sub = 0;
    double inflation = 0;
    double produce_ini = 0;
    double produce_ini_sub = 0;
    double produce_interval = 0;
    double costup = 0;
    double gold_blend = 0;
    double gold_blend_sub = 0;
    double human_speedup = 0;
};
