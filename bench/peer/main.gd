# A Match1 bout for the peer engine, built from the data gen_project.py took from kickbout's
# assets; it times its own frames after a warm-up and prints "peer_frame_us <mean>".
extends Spatial

const LAYERS = {"PlayerBody": 0, "PlayerZone": 1, "PlayerLimbs": 2, "OpponentBody": 3, "OpponentZone": 4,
		"OpponentLimbs": 5, "Ropes": 6, "Walls": 7}

var data
var frame = 0
var t0 = 0
var warmup = 600
var measured = 3000
var contacts = 0
var fighters = []
var fighter_names = []
var crowd = []
var crowd_names = []
var crowd_anims = {}
var due = {}
var bars = []
var labels = []
var rng = RandomNumberGenerator.new()


func _ready():
	rng.seed = 1
	var f = File.new()
	f.open("res://data.json", File.READ)
	data = parse_json(f.get_as_text())
	f.close()
	warmup = int(data["warmup"])
	measured = int(data["frames"])
	for name in data["fighterClips"]:
		fighter_names.append(name)
	for name in data["crowdClips"]:
		crowd_names.append(name)
		crowd_anims[name] = make_animation(data["crowdClips"][name], {".": Vector3(), "head": Vector3(0, 1.6, 0)})
	build_ring()
	build_fighter(0)
	build_fighter(1)
	build_crowd()
	build_hud()


func vec(v):
	return Vector3(v[0], v[1], v[2])


func euler(v):
	return Quat(Vector3(deg2rad(v[0]), deg2rad(v[1]), deg2rad(v[2])))


func masks(layer):
	match layer:
		"PlayerLimbs":
			return ["OpponentZone"]
		"OpponentLimbs":
			return ["PlayerZone"]
		"PlayerZone":
			return ["OpponentLimbs"]
		"OpponentZone":
			return ["PlayerLimbs"]
		"PlayerBody", "OpponentBody":
			return ["Ropes", "Walls"]
		"Walls":
			return ["PlayerBody", "OpponentBody"]
	return []


func bits(names):
	var b = 0
	for n in names:
		if LAYERS.has(n):
			b |= 1 << LAYERS[n]
	return b


func shape_of(c):
	var kind = c.get("shape", "box")
	var s
	if kind == "sphere":
		s = SphereShape.new()
		s.radius = c.get("radius", 0.5)
	elif kind == "capsule":
		s = CapsuleShape.new()
		s.radius = c.get("radius", 0.5)
		s.height = max(0.01, c.get("height", 2.0) - 2.0 * s.radius)
	else:
		s = BoxShape.new()
		s.extents = vec(c.get("size", [1, 1, 1])) * 0.5
	var cs = CollisionShape.new()
	cs.shape = s
	cs.translation = vec(c.get("center", [0, 0, 0]))
	return cs


func collider(c, layer, moving):
	var body
	if c.get("isTrigger", false):
		body = Area.new()
		body.connect("area_entered", self, "_on_contact")
		body.connect("body_entered", self, "_on_contact")
	elif moving:
		body = KinematicBody.new()
	else:
		body = StaticBody.new()
	body.collision_layer = bits([layer])
	body.collision_mask = bits(masks(layer))
	body.add_child(shape_of(c))
	return body


func _on_contact(_other):
	contacts += 1


# Keys of one clip as an animation; `rest` gives the rest offsets of plain nodes (a skeleton's
# bone poses are relative to its rest already).
func make_animation(c, rest):
	var a = Animation.new()
	a.length = max(0.01, c["length"])
	a.loop = true
	for bone in c["bones"]:
		if bone == "." and rest.empty():
			continue
		var path = bone if not rest.empty() else "Skeleton:" + bone
		var offset = rest.get(bone, Vector3())
		var tr = c["bones"][bone]
		var rot = tr.get("rotation", [])
		var pos = tr.get("position", [])
		var t = a.add_track(Animation.TYPE_TRANSFORM)
		a.track_set_path(t, NodePath(path))
		if rot.size() > 0:
			for i in range(rot.size()):
				var k = rot[i]
				var p = offset
				if i < pos.size():
					p = offset + Vector3(pos[i][1], pos[i][2], pos[i][3])
				a.transform_track_insert_key(t, k[0], p, euler([k[1], k[2], k[3]]), Vector3(1, 1, 1))
		else:
			for k in pos:
				a.transform_track_insert_key(t, k[0], offset + Vector3(k[1], k[2], k[3]), Quat(), Vector3(1, 1, 1))
	return a


func build_ring():
	for r in data["ring"]:
		var c = r["collider"]
		var body = collider(c, c.get("layer", "Ropes"), false)
		body.translation = vec(r["position"])
		add_child(body)


func build_fighter(side):
	var root = Spatial.new()
	root.translation = Vector3(0, 0, -0.9 if side == 0 else 0.9)
	root.rotation_degrees = Vector3(0, 0 if side == 0 else 180, 0)
	add_child(root)
	var sk = Skeleton.new()
	sk.name = "Skeleton"
	root.add_child(sk)
	var index = {}
	for b in data["bones"]:
		var i = sk.get_bone_count()
		sk.add_bone(b["name"])
		index[b["name"]] = i
		if b["parent"] != "":
			sk.set_bone_parent(i, index[b["parent"]])
		sk.set_bone_rest(i, Transform(Basis(euler(b["rotation"])), vec(b["position"])))
	var prefix = "Player" if side == 0 else "Opponent"
	for c in data["colliders"]:
		var layer = c.get("layer", "PlayerBody").replace("Player", prefix)
		var holder = root
		if c["bone"] != "":
			var ba = BoneAttachment.new()
			sk.add_child(ba)
			ba.bone_name = c["bone"]
			holder = ba
		holder.add_child(collider(c, layer, true))
	var ap = AnimationPlayer.new()
	root.add_child(ap)
	ap.root_node = NodePath("..")
	for name in fighter_names:
		ap.add_animation(name, make_animation(data["fighterClips"][name], {}))
	ap.play(fighter_names[0])
	fighters.append({"player": ap, "clip": side, "next": 30 + side * 17})


func build_crowd():
	var seats = data["seats"]
	var n = int(data["spectators"])
	var made = 0
	var row = 0
	while made < n and seats.size() > 0:
		for s in seats:
			if made >= n:
				break
			var p = vec(s["position"])
			var out = 1.0 + 0.18 * row
			var seat = Spatial.new()
			seat.translation = Vector3(p.x * out, p.y + 0.9 * row, p.z * out)
			seat.rotation_degrees = vec(s["rotation"])
			add_child(seat)
			var sp = Spatial.new()
			seat.add_child(sp)
			var head = Spatial.new()
			head.name = "head"
			head.translation = Vector3(0, 1.6, 0)
			sp.add_child(head)
			var ap = AnimationPlayer.new()
			sp.add_child(ap)
			ap.root_node = NodePath("..")
			for name in crowd_names:
				ap.add_animation(name, crowd_anims[name])
			crowd.append(ap)
			change(made)
			made += 1
		row += 1


func build_hud():
	var layer = CanvasLayer.new()
	add_child(layer)
	var root = Control.new()
	root.rect_size = Vector2(1280, 720)
	layer.add_child(root)
	var n = int(data["ui"])
	for i in range(n):
		var c
		if i < 2:
			c = ProgressBar.new()
			bars.append(c)
		elif i < 21:
			c = Button.new()
			c.text = "B%d" % i
		elif i < 21 + (n - 21) / 2:
			c = Label.new()
			c.text = "L%d" % i
			labels.append(c)
		else:
			c = ColorRect.new()
		c.rect_position = Vector2((i % 10) * 120, (i / 10) * 70)
		c.rect_size = Vector2(100, 50)
		root.add_child(c)


# A spectator's next clip: one of the five, started a random time in and held that long.
func change(i):
	var clip = crowd_names[rng.randi_range(0, crowd_names.size() - 1)]
	var t = rng.randf_range(0.0, 4.0)
	var ap = crowd[i]
	ap.play(clip, 0.3)
	ap.seek(t)
	var at = frame + 1 + int(t * 60.0)
	if not due.has(at):
		due[at] = []
	due[at].append(i)


func _process(_delta):
	frame += 1
	if due.has(frame):
		for i in due[frame]:
			change(i)
		due.erase(frame)
	for f in fighters:
		if frame >= f["next"]:
			f["clip"] = (f["clip"] + 1) % fighter_names.size()
			f["player"].play(fighter_names[f["clip"]], 0.05)
			f["next"] = frame + 36
	bars[0].value = 50.0 + 50.0 * sin(frame * 0.01)
	bars[1].value = 50.0 + 50.0 * cos(frame * 0.01)
	if labels.size() > 0:
		labels[0].text = str(contacts)
	if frame == warmup:
		t0 = OS.get_ticks_usec()
	elif frame == warmup + measured:
		print("peer_frame_us %f" % (float(OS.get_ticks_usec() - t0) / measured))
		get_tree().quit()
