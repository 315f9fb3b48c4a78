#!/usr/bin/env python3
"""Writes the catalogue's levels where the second tool is the key (Levels/F*.json): the bomb that
blasts dirt in the right order, kicks a body over a wall or throws a crate across the level, the
weight that holds a crate down against the wind or keeps a balloon off the spikes, grenades, and
their bonus levels (NewBonuses/B8, B9). Each gets its world box (boundsMin/boundsMax) around its
walls, hole and starts.

Run from the source tree: tools/make_key_tool_levels.py. Edit the layouts here, not the JSON.
Their solutions are written by hand in assets/solutions/.

The same frame as the rest of the catalogue: everything in play stays within x -2.7..2.7, the
side walls' inner faces stand at x = ±2.8 and the floor's top is at y = -3. The bomb goes off
only where its pointer meets a dirt plate (the DirtWall layer), so every place a level means the
bomb to go off has a plate behind it.
"""
from make_catalogue_levels import (DIRT_BACK, INNER, SAND, SAND_BAND, SLATE, SLATE_BAND, MINT,
                                   MINT_BAND, BOTTOM, PERCH, SHAFT, bonus, dirt_piece,
                                   floor_with_hole, gem_names, gems_at, held_in_plane, perch,
                                   regular, shaft, walls)
from make_element_levels import FLOOR, FLOOR_BAND, block, crate, door_of, gem, place


# ---------------------------------------------------------------- helpers

def plate(name, x0, x1, y0, y1, z=0.7):
    """A dirt plate behind the play plane, 0.2 thick: where the bomb's pointer slides and the
    bomb goes off (its front face at z - 0.1)."""
    w, h = round(x1 - x0, 3), round(y1 - y0, 3)
    return {"name": name, "layer": "DirtWall",
            "transform": {"position": [round((x0 + x1) / 2, 3), round((y0 + y1) / 2, 3), z]},
            "components": [{"type": "BoxCollider", "size": [w, h, 0.2]},
                           {"type": "MeshRenderer", "mesh": "box", "size": [w, h, 0.2],
                            "material": {"color": DIRT_BACK, "smoothness": 0.05}}]}


def pane(x0, x1, y0, y1, z=-0.55, name="Pane"):
    """Unseen glass just in front of the play plane: a blast, set off on a plate behind the
    bodies, pushes them towards the camera as well as across, and the pane keeps them in play.
    Taps, the pointer and balloons' rays pass it (Ignore Raycast). It holds whatever tips
    towards the camera, not only what a blast throws. Set farther out, it lets them go: at
    z = -0.8 F10's grenade no longer falls onto the lid, at -1.1 F4's puppet leaves the floor."""
    w, h = round(x1 - x0, 3), round(y1 - y0, 3)
    return {"name": name, "layer": "Ignore Raycast",
            "transform": {"position": [round((x0 + x1) / 2, 3), round((y0 + y1) / 2, 3), z]},
            "components": [{"type": "BoxCollider", "size": [w, h, 0.2]}]}


def dirt_run(prefix, x0, y, count, plate_height=1.2):
    """A row of dirt pieces from x0 rightwards centred on y, on its own plate; the pieces are
    named after the prefix, so that one level can hold several runs."""
    w = count * 0.5
    out = [plate(prefix.capitalize() + "Plate", x0 - 0.1, x0 + w + 0.1, y - plate_height / 2,
                 y + plate_height / 2)]
    for i in range(count):
        out.append(dirt_piece(f"{prefix.capitalize()}{i}", f"{prefix}{i}", x0 + 0.25 + 0.5 * i, y))
    return out


def dirt_stack(prefix, x, y0, count):
    """A column of dirt pieces standing on y0, on its own plate."""
    h = count * 0.5
    out = [plate(prefix.capitalize() + "Plate", x - 0.7, x + 0.7, y0, y0 + h)]
    for i in range(count):
        out.append(dirt_piece(f"{prefix.capitalize()}{i}", f"{prefix}{i}", x, y0 + 0.25 + 0.5 * i))
    return out


def lid(x, y, width=2.0, mass=3.0):
    """A heavy wooden lid over a hole: it takes balloons and blasts."""
    out = crate("Lid", "lid", x, y, size=0.6, mass=mass, color="#9C6B3F")
    out["components"][0]["size"] = [width, 0.6, 1.2]
    out["components"][2]["size"] = [width, 0.6, 1.2]
    return out


def updraft(ident, x, y, width, height):
    """A column of wind blowing up, its template 2 wide and 4 tall scaled to the size given."""
    return place("WindZone", ident, x, y, overrides=[
        {"transform": {"scale": [round(width / 2.0, 3), round(height / 4.0, 3), 1]}}])


def sinking_lid(name, hx, top, button, drop=1.2):
    """A lid flush with the floor in the mouth of the hole at hx, a little narrower than the
    mouth, that sinks drop (m) into the pit while the button is down, with whatever stands on
    it, and rises again when it is released."""
    obj = block(name, hx - 0.78, hx + 0.78, top - 0.4, top, "#C9445A", "#A8354A", tag="Untagged")
    at = obj["transform"]["position"]
    obj["components"] += [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "DoorController", "doorMovementType": "PositionChange",
         "targetVector": [at[0], round(at[1] - drop, 3), at[2]],
         "buttonController": {"ref": button, "component": "ButtonController"}}]
    return obj


# ---------------------------------------------------------------- regular levels

def F1():
    """The bomb kicks the puppet over the wall: a right balloon alone only presses the puppet
    against the wall, too tall to climb; the bomb set off at its feet on the dirt plate behind
    kicks it up, the balloon carries it over, and the spikes on the far wall burst the balloon
    above the hole."""
    kids = floor_with_hole(0.95) + walls() + [
        block("Wall", -0.4, 0.1, -3.0, -2.0, FLOOR, FLOOR_BAND),
        block("Ceiling", -INNER, INNER, 2.0, 2.4, SAND, SAND_BAND, tag="Untagged"),
        plate("DirtWall", -INNER, -0.4, -3.0, -0.8, z=0.22),
        pane(-INNER, INNER, -3.0, 2.0),
        # On the far wall, pointing back: they burst the balloon once the puppet is over the hole.
        place("Spikes", "spikes", INNER, -1.9, rotation=[0, 0, 90]),
        gem("gem0", -0.15, -1.1), gem("gem1", 0.95, -1.8)]
    regular("F1", "A right balloon cannot pull the puppet over the wall: the bomb at its feet "
            "kicks it up and over.", [(-1.2, -3.0)], (0.95, -3.0), kids,
            gems=["gem0", "gem1"], second="bomb", sucking=True)


def F2():
    """Space, spikes and the weight: a right balloon floats the puppet off its ledge over a bed
    of spikes to the far wall, and only there the weight pulls it down into the hole; hung on
    over the spikes, the weight's balloon bursts on them."""
    kids = floor_with_hole(1.9, color=SLATE, band=SLATE_BAND) + \
        walls(color=SLATE, band=SLATE_BAND) + [
            block("Ledge", -INNER, -1.3, 0.2, 0.6, SLATE, SLATE_BAND, tag="Untagged"),
            block("Kerb", 0.8, 1.1, -3.0, -2.2, FLOOR, FLOOR_BAND),
            place("Spikes", "spikes0", -1.3, -3.0),
            place("Spikes", "spikes1", -0.2, -3.0),
            gem("gem0", -0.3, 0.7), gem("gem1", 2.2, -1.5)]
    regular("F2", "In space: float the puppet over the spikes to the far wall, then the weight "
            "pulls it into the hole.", [(-2.1, 0.6)], (1.9, -3.0), kids, gems=["gem0", "gem1"],
            env="Space", gravity=-1.5, second="weight", sucking=True)


def F3():
    """The weight holds the button down against the wind: an updraft keeps a crate floating
    under its cap above the button; the weight drags it down onto the button and keeps it there,
    the door rises, and the puppet is pulled through."""
    kids = floor_with_hole(1.8) + walls() + [
        block("Cap", -INNER, -1.2, 0.2, 0.6, SAND, SAND_BAND, tag="Untagged"),
        block("Divider", -1.4, -1.2, -1.6, 0.2, SAND, SAND_BAND, tag="Untagged"),
        place("Button", "button", -2.1, -3.0),
        held_in_plane(crate("Crate", "crate", -2.1, -0.2, mass=1.0)),
        # Clear of the button: the cap's trigger would count the wind's volume as a load.
        updraft("wind", -2.1, -0.7, 1.2, 1.8),
        place("DoorSlide", "door", 0.6, -1.7, overrides=door_of("button", None)),
        gem("gem0", 1.0, -2.5)]
    regular("F3", "The wind holds the crate up off the button: hang the weight on it to press "
            "the button, and the door rises.", [(-0.4, -3.0)], (1.8, -3.0), kids,
            obstacles=["crate"], gems=["gem0"], second="weight")


def F4():
    """Two puppets and two blasts: one stands on a dirt floor over the hole, the other behind a
    dirt column; bomb the floor to drop the first in, the column to let the second be pulled
    through."""
    kids = floor_with_hole(1.4) + walls() + [
        block("Ledge", 2.2, INNER, -1.0, -0.6, SAND, SAND_BAND, tag="Untagged"),
        block("LedgeL", -0.1, 0.6, -1.0, -0.6, SAND, SAND_BAND, tag="Untagged"),
        pane(-INNER, INNER, -3.0, 1.6)] + \
        dirt_run("floor", 0.6, -0.8, 3, plate_height=0.8) + \
        dirt_stack("column", -0.1, -3.0, 3) + [
        gem("gem0", 1.4, -1.8), gem("gem1", 0.4, -2.6)]
    regular("F4", "Two puppets: bomb the dirt floor under one and the dirt column before the "
            "other, and both drop into the hole.", [(-2.3, -3.0), (1.35, -0.55)], (1.4, -3.0),
            kids, gems=["gem0", "gem1"], second="bomb", env="Dig", sucking=True)


def F5():
    """Space, a grenade and the weight: a lid floats over the hole; the grenade blows it away,
    then a right balloon floats the puppet off its ledge and the weight pulls it into the hole."""
    floating = lid(1.6, -2.7)
    floating["components"][3]["useGravity"] = False
    kids = floor_with_hole(1.6, color=SLATE, band=SLATE_BAND) + \
        walls(color=SLATE, band=SLATE_BAND) + [
            block("Ledge", -INNER, -1.4, -0.6, -0.2, SLATE, SLATE_BAND, tag="Untagged"),
            block("Ceiling", -INNER, INNER, 2.6, 3.0, SLATE, SLATE_BAND, tag="Untagged"),
            floating,
            place("Grenade", "grenade", 0.0, -2.64),
            gem("gem0", -0.2, 0.4), gem("gem1", 2.2, -1.5)]
    regular("F5", "In space a lid floats over the hole: blow it away with the grenade, then float "
            "the puppet over and weigh it down.", [(-2.1, -0.2)], (1.6, -3.0), kids,
            obstacles=["lid", "grenade"], gems=["gem0", "gem1"], env="Space", gravity=-1.5,
            second="weight", sucking=True)


def F6():
    """The bomb as a catapult: a crate waits on a shelf high on the left with a dirt plate
    behind it, the button stands on a tall step by the right wall, and a lid lies flush in the
    mouth of the hole between them. A right pull walks the puppet off its ledge onto the lid,
    where the hole's suction holds it; the bomb set off on the plate beside the crate throws it
    over the hole against the far wall, it drops onto the button, and the lid sinks into the pit
    with the puppet. Anywhere on the plate from level with the crate's middle up and 0.8 m or
    more left of it will do (nearer, or lower, the pull and the blast do not win). Another way:
    the bomb first, and the puppet, jostled on its ledge by the blast, is pulled into the open
    pit. The crate is heavy, so that sideways balloons on it (even eight) only drag it off the
    shelf's end, short of the step."""
    kids = floor_with_hole(0.2) + walls() + [
        block("Shelf", -INNER, -0.6, 0.0, 0.3, SAND, SAND_BAND, tag="Untagged"),
        # A blast's push does not depend on the mass; a balloon's pull does.
        held_in_plane(crate("Crate", "crate", -0.93, 0.6, mass=25.0)),
        plate("DirtWall", -INNER, -0.5, 0.3, 1.5, z=0.7),
        block("Ledge", -INNER, -0.7, -3.0, -2.0, MINT, MINT_BAND),
        block("Step", 1.0, INNER, -3.0, -0.8, MINT, MINT_BAND),
        place("Button", "button", 2.2, -0.8),
        sinking_lid("Lid", 0.2, -3.0, "button"),
        block("Ceiling", -INNER, INNER, 1.6, 2.0, SAND, SAND_BAND, tag="Untagged"),
        pane(-INNER, INNER, -3.0, 1.6),
        gem("gem0", -0.4, -1.6), gem("gem1", 0.35, -2.7)]
    regular("F6", "The bomb throws the crate over the hole onto the button: the lid sinks with the "
            "puppet on it.", [(-1.6, -2.0)], (0.2, -3.0), kids, obstacles=["crate"],
            gems=["gem0", "gem1"], second="bomb", sucking=True)


def F7():
    """Under water the bomb lifts: the hole waits on a step too high to climb; a right balloon
    holds the puppet against the step's face, the bomb set off at its feet kicks it up in the
    slow water, and the balloon carries it over the edge into the hole."""
    kids = [block("FloorL", -INNER, 0.0, -4.2, -3.0)] + walls() + \
        floor_with_hole(1.6, top=-1.0, left=0.0, depth=3.2, color=MINT, band=MINT_BAND) + [
            block("Ceiling", -INNER, INNER, 1.0, 1.4, SAND, SAND_BAND, tag="Untagged"),
            plate("DirtWall", -INNER, 0.0, -3.0, -1.2, z=0.22),
            pane(-INNER, INNER, -3.0, 1.0),
            gem("gem0", -0.7, -0.2), gem("gem1", 0.7, -0.3)]
    regular("F7", "Under water: hold the puppet against the high step with a right balloon, and "
            "the bomb kicks it up and over.", [(-0.7, -3.0)], (1.6, -1.0), kids, gems=["gem0", "gem1"],
            env="Water", gravity=-4.0, second="bomb", sucking=True)


def F8():
    """Two ways under ground: the puppet stands on a dirt patch in a high shelf. The bomb clears
    the dirt column further along the shelf and right pulls take the puppet along the top and off
    the shelf's end into the hole (the solution); or, bombed from under it, the puppet drops to
    the floor and is pulled right along the bottom (the bomb at the patch's left end, then right
    balloons low at the puppet once it has landed, about 1.5 s later: it wins with both seeds but
    keeps less margin when shaken than the solution). A gem waits on each way."""
    kids = floor_with_hole(1.9) + walls() + [
        block("ShelfL", -INNER, -2.0, -1.0, -0.6, SAND, SAND_BAND, tag="Untagged"),
        block("ShelfR", -1.0, 1.0, -1.0, -0.6, SAND, SAND_BAND, tag="Untagged"),
        block("Ceiling", -INNER, INNER, 1.4, 1.8, SAND, SAND_BAND, tag="Untagged"),
        pane(-INNER, INNER, -3.0, 1.4)] + \
        dirt_run("patch", -2.0, -0.8, 2, plate_height=0.8) + \
        dirt_stack("column", 0.7, -0.6, 3) + [
        gem("gem0", -0.2, -2.4), gem("gem1", -0.2, -0.1)]
    regular("F8", "Two ways under ground: bomb the dirt under the puppet and pull it along the "
            "bottom, or bomb the column and pull it along the top.", [(-1.5, -0.55)],
            (1.9, -3.0), kids, gems=["gem0", "gem1"], second="bomb", env="Dig", sucking=True)


def F9():
    """The bomb knocks a crate off its high shelf onto the button in the shelf below; the door
    rises and right balloons pull the puppet through into the hole."""
    kids = floor_with_hole(2.0) + walls() + [
            block("HighShelf", -INNER, -1.4, -0.1, 0.3, SAND, SAND_BAND, tag="Untagged"),
            block("ShelfA", -1.4, -0.9, -0.9, -0.5, SAND, SAND_BAND, tag="Untagged"),
            block("ShelfB", 0.3, 0.8, -0.9, -0.5, SAND, SAND_BAND, tag="Untagged"),
            block("Stop", 0.5, 0.8, -0.5, 1.0, SAND, SAND_BAND, tag="Untagged"),
            # Set into the shelf: the cap's face lies flush with the shelf's top.
            place("Button", "button", -0.3, -1.06),
            crate("Crate", "crate", -1.8, 0.6, mass=2.0),
            plate("DirtWall", -INNER, -1.4, 0.3, 1.4, z=0.5),
            block("Ceiling", -INNER, INNER, 1.8, 2.2, SAND, SAND_BAND, tag="Untagged"),
            pane(-INNER, INNER, -3.0, 1.8),
            # and one behind where there is no plate: a crate bounced off the front pane would
            # otherwise leave the play plane backwards.
            pane(-1.4, INNER, -0.5, 1.8, z=0.7, name="BackPane"),
            place("DoorSlide", "door", 1.1, -1.7, overrides=door_of("button", None)),
            gem("gem0", 1.5, -2.85)]
    regular("F9", "Blast the crate off its high shelf onto the button below: the door rises, and "
            "the puppet goes through.", [(-0.6, -3.0)], (2.0, -3.0), kids,
            obstacles=["crate"], gems=["gem0"], second="bomb", sucking=True)


def F10():
    """The bomb and a grenade, in order: a lid covers the hole and the grenade sits high on a
    dirt shelf above it; the bomb set off right behind the grenade blows the shelf away and the
    grenade drops onto the lid; tapped there, it blows the lid off, and right balloons take the
    puppet in. Tapped up on its shelf, the grenade only shakes the lid."""
    kids = floor_with_hole(1.7) + walls() + [
        lid(1.7, -2.7, width=1.8),
        block("ShelfL", 0.0, 0.95, 0.15, 0.65, SAND, SAND_BAND, tag="Untagged"),
        block("ShelfR", 2.45, INNER, 0.15, 0.65, SAND, SAND_BAND, tag="Untagged"),
        block("Ceiling", -INNER, INNER, 2.4, 2.8, SAND, SAND_BAND, tag="Untagged"),
        # Only up by the shelf: lower down the grenade must be free to throw the lid out.
        pane(0.0, INNER, -0.4, 2.4)] + \
        dirt_run("shelf", 0.95, 0.4, 3, plate_height=1.4) + [
        place("Grenade", "grenade", 1.7, 1.02),
        gem("gem0", -0.3, -2.75), gem("gem1", 1.2, -2.8)]
    regular("F10", "Bomb the dirt shelf so the grenade drops onto the lid, then tap it: the lid "
            "flies off the hole.", [(-2.0, -3.0)], (1.7, -3.0), kids,
            obstacles=["lid", "grenade"], gems=["gem0", "gem1"], second="bomb", env="Dig",
            sucking=True)


# ---------------------------------------------------------------- bonus levels

def B8():
    """Under ground, two dirt plugs one below the other: bomb each as the bonus character comes
    to rest on it, down the gems into the hole."""
    points = [(0.9, 1.3), (0.9, 0.9), (0.9, -0.2), (0.9, -0.7), (0.9, -2.1), (0.9, -2.7),
              (0.3, -1.0), (1.4, -1.0)]
    kids = shaft(0.9) + [perch(-SHAFT, 0.3, top=PERCH),
                         block("ShelfL", -SHAFT, 0.05, 0.1, 0.5, SAND, SAND_BAND, tag="Untagged"),
                         block("ShelfL2", -SHAFT, 0.05, -1.7, -1.3, SAND, SAND_BAND, tag="Untagged")] + \
        dirt_run("upper", 0.125, 0.3, 3, plate_height=0.8) + \
        dirt_run("lower", 0.125, -1.5, 3, plate_height=0.8) + [pane(-SHAFT, SHAFT, BOTTOM, 3.0)] + \
        gems_at(points)
    bonus("B8", "Bonus under ground: bomb the two dirt plugs one after the other.", (-0.1, PERCH),
          (0.9, BOTTOM), kids, gems=gem_names(len(points)), env="Dig", second="bomb")


def B9():
    """A lid covers the hole at the foot of the shaft: tap the grenade beside it, then drop off
    the perch down the gems."""
    points = [(0.9, 1.2), (0.9, 0.4), (1.0, -0.4), (1.0, -1.2), (0.9, -2.0), (0.5, -0.8),
              (1.4, -0.8)]
    kids = shaft(0.9, floor=MINT, floor_band=MINT_BAND) + [perch(-SHAFT, 0.3, top=PERCH),
                                                          lid(0.9, -2.7, width=1.8),
                                                          place("Grenade", "grenade", -0.9, -2.64)] + \
        gems_at(points)
    bonus("B9", "Bonus: tap the grenade to blow the lid off the hole, then drop down the gems.",
          (-0.1, PERCH), (0.9, BOTTOM), kids, obstacles=["lid", "grenade"],
          gems=gem_names(len(points)))


LEVELS = [F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, B8, B9]


def main():
    for make in LEVELS:
        make()


if __name__ == "__main__":
    main()
