#pragma once
// The three pages of the purchase, in the order a buyer meets them.

enum class Page { kHome, kScan, kOrder };
