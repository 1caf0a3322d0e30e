# The layers of the fixtures: app over archive and llm, both over util.
set(KESTROVA_CORE_MODULES util archive llm app)
set(KESTROVA_LAYER_archive util)
set(KESTROVA_LAYER_llm util)
set(KESTROVA_LAYER_app archive llm)
# The host reaches the core only through app and util.
set(KESTROVA_HOST_USES app util)
