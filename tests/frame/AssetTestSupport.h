#pragma once

// Asset projects written into a test's folder, and a sample project with
// every kind the frame builds.

#include "support/TempDir.h"

#include <fstream>
#include <string>

namespace quarnel::test {

inline std::string WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A theme, a text base "text.db" with the table "Texts", two image
// sections, an animation "blink" of 100 and 50 ms over them, a tileset
// "tiles" with a still tile and a blinking one, a spline, a parameter table
// and a value table.
inline const char* const kSampleProject = R"(<?xml version="1.0"?>
<Game>
  <AssetProject>
    <AssetGroup Type="GUIComponent" TextTable="Texts" Font="gui" EdgeTop="edge">
      <Theme Name="main"/>
    </AssetGroup>
    <AssetGroup Type="Textbase"><Text Name="texts" File="text.db"/></AssetGroup>
    <AssetGroup Type="ImageSection">
      <Section Name="on"/><Section Name="off"/><Section Name="wall"/>
    </AssetGroup>
    <AssetGroup Type="Animation">
      <Animation Name="blink">
        <Frame Section="on" Length="100"/><Frame Section="off" Length="50"/>
      </Animation>
    </AssetGroup>
    <AssetGroup Type="Tileset">
      <Tiles Name="tiles">
        <Tile Section="wall" Type="3"/>
        <Tile Animation="blink" Section="ignored" Type="5"/>
      </Tiles>
    </AssetGroup>
    <AssetGroup Type="Spline">
      <Spline Name="path"><Point X="1" Y="1" ControlX1="0" ControlY1="1"/></Spline>
    </AssetGroup>
    <AssetGroup Type="ParameterTable"><Player Name="player" Speed="2.5" Lives="3"/></AssetGroup>
    <AssetGroup Type="ValueTable"><Names Name="names"><a>zero</a><b>17</b></Names></AssetGroup>
  </AssetProject>
</Game>
)";

} // namespace quarnel::test
