#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What every fuzz program shares: its entry point, a property check that stops the run with a
// message, and the cutting of one input into parts.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

// A broken property is a finding: the message goes to stderr and the program aborts, which
// libFuzzer and the replay both report with the input that did it.
void Require(bool holds, std::string_view property, std::string_view detail = {});

// The input cut at every "\n=====\n", so a seed can be written by hand as several parts.
std::vector<std::string> InputParts(const std::uint8_t *data, std::size_t size);

// The registrable domain of a host name ("a.b.example.co.uk" -> "example.co.uk"), as libpsl
// reads the public-suffix list; the host itself for an address or a public suffix.
std::string SiteOf(std::string_view hostName);
