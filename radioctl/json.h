// The JSON documents of --json: the shapes every command shares, so that a
// new command's document is built of the same parts.
#pragma once

#include <nlohmann/json.hpp>

#include "radioctl/radioctl.h"

// Keys stay in the order written, as a person reading the document expects.
using json = nlohmann::ordered_json;

// The seven settings by name: "tot" and "penalty" as numbers (seconds and
// steps), "channel_step" in kHz, the rest true or false.
json settings_json(const radio_settings &settings);
// Every used channel of table: its number, receive and send frequency in
// MHz, decode and encode tone in Hz or null.
json channels_json(const channel_table &table);
// The document on standard output, or into -o's file.
int put_json(const invocation &inv, const json &document);
