# The mission's content, made by the tools beside this file into the game directory of the build tree:
# terrain, building, shapes, textures and sounds. Nothing they make is kept in the source tree.
set(CONTENT_TOOLS ${PROJECT_SOURCE_DIR}/tools/content)
set(CONTENT_ART ${SKELMORE_GAME_DIR}/art)
set(CONTENT_PYTHON /usr/bin/python3)

add_custom_command(OUTPUT ${CONTENT_ART}/terrains/outpost.ter
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CONTENT_ART}/terrains
  COMMAND ${CONTENT_PYTHON} ${CONTENT_TOOLS}/makeTerrain.py ${CONTENT_ART}/terrains/outpost.ter 256
  DEPENDS ${CONTENT_TOOLS}/makeTerrain.py
  COMMENT "Making the mission's terrain")

set(CONTENT_TERRAIN_TEXTURES ${CONTENT_ART}/terrains/grass.png ${CONTENT_ART}/terrains/rock.png)
set(CONTENT_INTERIOR_TEXTURES ${CONTENT_ART}/interiors/stone_wall.png ${CONTENT_ART}/interiors/oak_floor.png
    ${CONTENT_ART}/interiors/slate_roof.png)
set(CONTENT_SHAPE_TEXTURES ${CONTENT_ART}/shapes/crate.png ${CONTENT_ART}/shapes/metal.png)
set(CONTENT_EFFECT_TEXTURES ${CONTENT_ART}/textures/puff.png ${CONTENT_ART}/textures/scorch.png
    ${CONTENT_ART}/textures/ripples.png ${CONTENT_ART}/textures/crosshair.png)
add_custom_command(OUTPUT ${CONTENT_TERRAIN_TEXTURES} ${CONTENT_INTERIOR_TEXTURES} ${CONTENT_SHAPE_TEXTURES}
    ${CONTENT_EFFECT_TEXTURES}
  COMMAND ${CONTENT_PYTHON} ${CONTENT_TOOLS}/makeTextures.py ${CONTENT_ART}/terrains grass.png=grass rock.png=rock
  COMMAND ${CONTENT_PYTHON} ${CONTENT_TOOLS}/makeTextures.py ${CONTENT_ART}/interiors stone_wall.png=wall
          oak_floor.png=floor slate_roof.png=rock
  COMMAND ${CONTENT_PYTHON} ${CONTENT_TOOLS}/makeTextures.py ${CONTENT_ART}/shapes crate.png=crate metal.png=metal
  COMMAND ${CONTENT_PYTHON} ${CONTENT_TOOLS}/makeTextures.py ${CONTENT_ART}/textures puff.png=puff
          scorch.png=scorch ripples.png=ripples crosshair.png=crosshair
  DEPENDS ${CONTENT_TOOLS}/makeTextures.py
  COMMENT "Making the mission's textures")

set(CONTENT_SHAPES ${CONTENT_ART}/shapes/crate.dts ${CONTENT_ART}/shapes/character.dts ${CONTENT_ART}/shapes/gun.dts
    ${CONTENT_ART}/shapes/shell.dts ${CONTENT_ART}/shapes/healthKit.dts)
add_custom_command(OUTPUT ${CONTENT_SHAPES}
  COMMAND ${CONTENT_PYTHON} ${CONTENT_TOOLS}/makeShapes.py ${CONTENT_ART}/shapes
  DEPENDS ${CONTENT_TOOLS}/makeShapes.py ${PROJECT_SOURCE_DIR}/tests/ts/shapeFiles.py
  COMMENT "Making the mission's shapes")

add_custom_command(OUTPUT ${CONTENT_ART}/interiors/house.dif
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CONTENT_ART}/interiors
  COMMAND ${CONTENT_PYTHON} ${CONTENT_TOOLS}/makeInterior.py ${CONTENT_ART}/interiors/house.dif
  DEPENDS ${CONTENT_TOOLS}/makeInterior.py ${PROJECT_SOURCE_DIR}/tests/interior/interiorFiles.py
  COMMENT "Making the mission's building")

set(CONTENT_SOUNDS ${CONTENT_ART}/sounds/shot.wav ${CONTENT_ART}/sounds/explosion.wav ${CONTENT_ART}/sounds/step.wav
    ${CONTENT_ART}/sounds/pickup.wav ${CONTENT_ART}/sounds/welcome.wav)
add_custom_command(OUTPUT ${CONTENT_SOUNDS}
  COMMAND sh ${CONTENT_TOOLS}/makeSounds.sh ${CONTENT_ART}/sounds
  DEPENDS ${CONTENT_TOOLS}/makeSounds.sh
  COMMENT "Making the mission's sounds")

add_custom_target(game_art ALL DEPENDS ${CONTENT_ART}/terrains/outpost.ter ${CONTENT_TERRAIN_TEXTURES}
  ${CONTENT_INTERIOR_TEXTURES} ${CONTENT_SHAPE_TEXTURES} ${CONTENT_EFFECT_TEXTURES} ${CONTENT_SHAPES}
  ${CONTENT_ART}/interiors/house.dif ${CONTENT_SOUNDS})
