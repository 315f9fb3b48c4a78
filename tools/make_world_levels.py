#!/usr/bin/env python3
"""Writes the catalogue's worlds and pairs: regular levels under water, in space, under ground and
in heavy worlds, and two-puppet levels where one puppet helps the other (Levels/G*.json), and
the bonus level B10 (NewBonuses/B10.json), each with its world box (boundsMin/boundsMax).

Run from the source tree: tools/make_world_levels.py. Edit the layouts here, not the JSON. Their
solutions are written by hand in assets/solutions/.

The same frame as the rest of the catalogue: everything in play stays within x -2.7..2.7, the
side walls' inner faces stand at x = ±2.8 and the floor's top is at y = -3. World gravity is
always straight down, or none (G7); a sideways drift is a wind zone turned on its side (a current
under water, a solar wind in space).
"""
import make_element_levels as E
from make_catalogue_levels import (INNER, SAND, SAND_BAND, MINT, MINT_BAND, SLATE, SLATE_BAND,
                                   BOTTOM, PERCH, SHAFT, bonus, dirt_row, floor_with_hole,
                                   gem_names, gems_at, perch, regular, shaft, walls)
from make_element_levels import block, gem, place

# Deep teal for the water levels, dark rock for the underground ones.
REEF, REEF_BAND = "#6FCFC4", "#4FA89E"
ROCK, ROCK_BAND = "#B08A6A", "#8C6A4F"


def wind(ident, x, y, length, width, blows="right"):
    """A wind zone centred on (x, y), `length` along the way it blows and `width` across it."""
    turn = {"up": None, "right": [0, 0, -90], "left": [0, 0, 90], "down": [0, 0, 180]}[blows]
    scale = [round(width / 2.0, 3), round(length / 4.0, 3), 1]
    return place("WindZone", ident, x, y, rotation=turn,
                 overrides=[{"transform": {"scale": scale}}])


def shelf_with_button(x0, x1, bx, top, color=SAND, band=SAND_BAND, ident="button"):
    """A shelf from x0 to x1 whose top is at `top`, with a button set into it at bx: the cap's
    face lies flush with the shelf, the ring hidden under it."""
    out = []
    if bx - 0.6 > x0 + 0.05:
        out.append(block("ShelfL", x0, bx - 0.6, top - 0.4, top, color, band, tag="Untagged"))
    if bx + 0.6 < x1 - 0.05:
        out.append(block("ShelfR", bx + 0.6, x1, top - 0.4, top, color, band, tag="Untagged"))
    out.append(place("Button", ident, bx, round(top - 0.56, 3)))
    return out


# ---------------------------------------------------------------- regular levels

def G1():
    """Space and a solar wind: the puppet floats on a ledge; a wind under it blows to the right,
    over the hole. Hang the weight on the puppet and pull it right off the ledge: it sinks into
    the wind, which carries it over to the sucking hole. Another way: the weight alone, hung on
    the hand that reaches past the ledge's end, tips the puppet off into the wind."""
    kids = floor_with_hole(1.1, color=SLATE, band=SLATE_BAND) + \
        walls(color=SLATE, band=SLATE_BAND) + [
        block("Ledge", -INNER, -1.2, -0.9, -0.5, SLATE, SLATE_BAND, tag="Untagged"),
        wind("wind", -0.7, -2.0, 3.6, 1.0, "right"),
        gem("gem0", -0.7, -0.6), gem("gem1", 0.5, -1.4)]
    regular("G1", "Space: weigh the puppet down and pull it off its ledge; the solar wind "
            "carries it over to the hole.", [(-1.5, -0.5)], (1.1, BOTTOM), kids,
            gems=["gem0", "gem1"], env="Space", gravity=-1.5, second="weight", sucking=True)


def G2():
    """Two puppets under water, one holds the bridge down for the other: the first stands on the
    button set into its shelf, which keeps the drawbridge down over the pit. Pull the second
    across the bridge into the hole first; then pull the first right off its shelf's open end:
    it sinks into the hole below while the bridge swings up behind it. The other order loses
    the bridge."""
    bridge = place("DoorTurn", "bridge", -1.6, -3.2, overrides=E.door_of("button", None, "hinge"))
    kids = [block("FloorL", -INNER, -1.75, -4.2, -3.0, REEF, REEF_BAND),
            block("Pit", -1.75, 0.8, -4.8, -4.4, MINT, MINT_BAND)] + \
        walls(color=REEF, band=REEF_BAND) + \
        shelf_with_button(-0.2, 1.6, 1.0, -0.6) + [
            bridge,
            gem("gem0", -0.5, -2.4), gem("gem1", 2.3, -1.4)]
    regular("G2", "Two puppets under water: the first holds the bridge down; bring the second "
            "across before the first leaves the button.", [(-2.3, BOTTOM), (1.1, -0.6)],
            (1.9, BOTTOM), kids, gems=["gem0", "gem1"], env="Water", gravity=-4.0,
            sucking=True)


def G3():
    """A heavy world (gravity -16) and an updraft under a low ceiling that does not burst
    balloons: up balloons only hang the puppet under it, but a right pull takes the puppet into
    the updraft at the wall's foot, which throws it up; the same pull carries it on over the
    wall into the hole."""
    kids = floor_with_hole(0.9) + walls() + [
        block("Wall", -0.6, -0.1, -3.0, -1.4, E.FLOOR, E.FLOOR_BAND),
        block("Ceiling", -INNER, INNER, 0.1, 0.5, SAND, SAND_BAND, tag="Untagged"),
        wind("wind", -1.2, -2.0, 2.0, 1.0, "up"),
        gem("gem0", -1.2, -0.6), gem("gem1", 0.4, -1.0)]
    regular("G3", "A heavy world: up balloons only hang the puppet under the ceiling; the updraft "
            "at the wall's foot throws it over.", [(-2.2, BOTTOM)], (0.9, BOTTOM), kids,
            gems=["gem0", "gem1"], gravity=-16.0, sucking=True)


def G4(px=-0.4, hx=1.8, up=-0.2, sx=-2.4):
    """Under ground in a heavy world (gravity -14), two storeys: the hole is upstairs, and the
    only way up is the updraft that blows up the shaft under a dirt hatch in the floor above.
    Pull the puppet right and bomb the hatch while it is on its way to the shaft: the updraft
    carries it up through the opening, and the same pull takes it over the upper floor into
    the hole. Without the bomb it only hangs in the updraft under the hatch."""
    # The upper storey's floor is a shelf like the others (untagged): the sucking hole drags the
    # puppet's legs in over its edge.
    upstairs = floor_with_hole(hx, top=up, left=px + 0.75, depth=0.5, color=ROCK, band=ROCK_BAND)
    for slab in upstairs:
        slab["tag"] = "Untagged"
    kids = [block("FloorL", -INNER, INNER, -4.2, -3.0, ROCK, ROCK_BAND),
            block("UpperL", -INNER, px - 0.75, up - 0.5, up, ROCK, ROCK_BAND, tag="Untagged"),
            block("UnderHole", hx - 0.95, INNER, -3.0, up - 0.5, ROCK, ROCK_BAND),
            block("Ceiling", -INNER, INNER, 1.4, 1.8, ROCK, ROCK_BAND, tag="Untagged")] + \
        upstairs + walls(color=ROCK, band=ROCK_BAND) + dirt_row(px, up - 0.25, 3) + [
            wind("wind", px, round((BOTTOM + up) / 2 + 0.4, 2), round(up - BOTTOM + 0.8, 2), 1.0, "up"),
            gem("gem0", px, -2.0), gem("gem1", round((px + hx) / 2 + 0.1, 2), 0.2)]
    regular("G4", "Under ground in a heavy world: bomb the hatch over the shaft; the updraft "
            "carries the puppet up to the hole upstairs.", [(sx, BOTTOM)], (hx, up), kids,
            gems=["gem0", "gem1"], env="Dig", second="bomb", gravity=-14.0, sucking=True)


def G5():
    """Under water, two currents: along the sea bed one runs away from the hole, above it another
    runs towards it. An up balloon lifts the puppet out of the lower current into the upper one,
    which carries it along under the roof to the coral beam over the hole; the beam bursts the
    balloon and the puppet sinks into the hole. Another way: the up balloon, then a right pull
    under the roof. Right pulls along the sea bed lose against its current."""
    kids = floor_with_hole(1.9, color=REEF, band=REEF_BAND) + walls(color=REEF, band=REEF_BAND) + [
        wind("bedCurrent", -0.4, -2.6, 2.6, 0.8, "left"),
        wind("topCurrent", -1.1, -1.5, 3.2, 1.0, "right"),
        block("Roof", -INNER, 0.3, -0.8, -0.4, REEF, REEF_BAND, tag="Untagged"),
        block("Beam", 0.3, INNER, -0.8, -0.4, E.FLOOR, E.FLOOR_BAND, tag="wall"),
        gem("gem0", -1.3, -1.4), gem("gem1", 0.6, -1.6)]
    regular("G5", "Under water: lift the puppet out of the current along the sea bed into the one "
            "above; the beam bursts the balloon over the hole.", [(-2.2, BOTTOM)], (1.9, BOTTOM),
            kids, gems=["gem0", "gem1"], env="Water", gravity=-4.0, sucking=True)


def G6():
    """Two puppets under water, the first floats up to hold the door open for the second: an up
    balloon lifts the first into the button under the roof, and the door rises; the second is
    pulled left through it into the hole. Then a right pull drags the first along under the
    roof until the spikes over the hole burst its balloon, and it sinks in after the second."""
    # The hole and the spikes over it stand near the button, so the first has not far to go.
    hx = -0.5
    kids = floor_with_hole(hx, color=REEF, band=REEF_BAND) + walls(color=REEF, band=REEF_BAND) + [
        block("Roof", -INNER, -1.2, -0.2, 0.2, REEF, REEF_BAND, tag="Untagged"),
        place("Button", "button", -2.0, -0.2, rotation=[0, 0, 180]),
        # Set higher over the hole, so only the up balloon dragged along the roof reaches them.
        block("RoofHigh", -1.2, 1.15, 0.2, 0.6, REEF, REEF_BAND, tag="Untagged"),
        place("Spikes", "spikes", hx, 0.2, rotation=[0, 0, 180]),
        place("DoorSlide", "door", 1.4, -1.7, overrides=E.door_of("button", None)),
        block("RoofR", 1.65, INNER, -0.4, 0.0, REEF, REEF_BAND, tag="Untagged"),
        gem("gem0", -2.0, -1.6), gem("gem1", 0.9, -2.3)]
    regular("G6", "Two puppets under water: float the first up into the button under the roof; "
            "the door rises for the second.", [(-2.0, BOTTOM), (2.2, BOTTOM)], (hx, BOTTOM),
            kids, gems=["gem0", "gem1"], env="Water", gravity=-4.0, sucking=True)


def G7():
    """Two puppets in deep space, where nothing falls (gravity 0): each floats where it starts,
    and only the weight brings one down. Weigh the first down onto the button below it: the
    door sinks into the floor, and a left pull floats the second out of its room over the
    sucking hole. Then a right pull drags the first, still weighed down, off the button into
    the hole after it. Pulled left first, the second only bumps into the shut door."""
    ay, ax, hx, dx, by = -1.4, -1.2, 0.5, 1.6, -2.2
    # The door sinks rather than rises, so a puppet pressed against it is not carried up.
    sinking = E.door_of("button", None)
    sinking[0]["targetVector"] = [0, -2.6, 0]
    kids = floor_with_hole(hx, color=SLATE, band=SLATE_BAND) + \
        walls(color=SLATE, band=SLATE_BAND) + [
            place("Button", "button", ax, BOTTOM),
            place("DoorSlide", "door", dx, -1.7, overrides=sinking),
            block("RoofR", dx - 0.25, INNER, -0.4, 0.0, SLATE, SLATE_BAND, tag="Untagged"),
            gem("gem0", ax, round(ay - 0.4, 2)), gem("gem1", round(dx - 0.6, 2), -1.9)]
    regular("G7", "Deep space, where nothing falls: weigh the first puppet down onto the button; "
            "the door sinks for the second.", [(ax, ay), (2.35, by)], (hx, BOTTOM), kids,
            gems=["gem0", "gem1"], env="Space", gravity=0.0, second="weight", sucking=True)


def G8():
    """Two puppets under water on one low ledge, the first pushes the second: a right pull on
    the first drives it along the ledge, its balloon shoving the second off the ledge's end into
    the sucking hole below; a second right pull on the first takes it off after the second.
    Another way: a right pull on each puppet."""
    hx, lx, ly = 1.3, 0.3, -1.8
    kids = floor_with_hole(hx, color=REEF, band=REEF_BAND) + walls(color=REEF, band=REEF_BAND) + [
        block("Ledge", -INNER, lx, ly - 0.4, ly, REEF, REEF_BAND, tag="Untagged"),
        gem("gem0", -0.6, -1.0), gem("gem1", 0.9, -1.6)]
    regular("G8", "Two puppets under water: a right pull drives the first into the second, which "
            "is shoved off the ledge into the hole.", [(-1.2, ly), (0.0, ly)], (hx, BOTTOM), kids,
            gems=["gem0", "gem1"], env="Water", gravity=-4.0, sucking=True)


# ---------------------------------------------------------------- bonus levels

def B10():
    """Under water, a low perch: two right pulls take the bonus puppet off it into a current that
    sweeps it across the shaft along an arc of gems, and it sinks into the hole by the far
    wall."""
    top = PERCH - 1.2
    points = [(-0.1, 0.9), (0.2, 0.4), (0.5, -0.1), (0.9, -0.5), (1.2, -1.1), (1.1, -1.8),
              (0.9, -2.5), (0.3, -0.9)]
    kids = shaft(0.9, REEF, REEF_BAND, MINT, MINT_BAND) + \
        [perch(-SHAFT, -0.5, top=top, color=REEF, band=REEF_BAND),
         wind("current", -0.3, -0.6, 2.8, 1.0, "right")] + gems_at(points)
    bonus("B10", "Bonus under water: right pulls off the low perch, and the current sweeps the "
          "puppet over to the hole.", (-1.0, top), (0.9, BOTTOM), kids,
          gems=gem_names(len(points)), env="Water", gravity=-6.0)


LEVELS = [G1, G2, G3, G4, G5, G6, G7, G8, B10]


def main():
    for make in LEVELS:
        make()


if __name__ == "__main__":
    main()
