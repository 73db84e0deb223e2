#pragma once
// Keeps a camera viewpoint behind its parent, looking toward where the level goes, whatever the
// parent's own heading.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Tag.h"

#include <string>

namespace lineup {

/// On a viewpoint marker (a child tagged "Camera" of the player or of a person). At the start and
/// in each frame's Update, so before any LateUpdate copies the marker to the camera, the marker is
/// put at its parent's world position + `offset` turned by the view's heading, and turned to the
/// world Euler angles `angles` with the view's heading added to the yaw.
///
/// The view's heading is that of the horizontal line from the parent to the object tagged
/// `faceTag` (the finish), so the road ahead stays in view through turns and after a sideways
/// recruit, where a viewpoint turning with the hero would look at the road's edge. It follows a
/// moving parent with the time constant `turnTime`, and is kept while the parent is nearer than
/// `minDistance` to that object or no such object exists (0 at first: facing +z). An empty
/// `faceTag` keeps heading 0; the tag is read once, at the start. Without a parent the object is
/// left alone.
class ViewHoldScript : public Component
{
	// What every frame reads comes first, on the lines after the component's own: a crowd carries
	// hundreds of markers, and each line of one read in a frame is a cache miss apiece.
	float heading = 0.0f;
	/// The share of the turn made in a frame, and the frame time and turnTime it was worked out from.
	float mTurnShare = 1.0f;
	float mTurnShareDt = 0.0f;
	float mTurnShareTime = 0.0f;

public:
	/// Seconds in which the heading closes about 63% of its turn (a time constant); 0 turns at once.
	float turnTime = 0.6f;

private:
	/// The last frame's turn of the heading: from, toward, by what share, and where it ended.
	float mTurnFrom = 0.0f;
	float mTurnWanted = 0.0f;
	float mTurnWith = 0.0f;
	float mTurnTo = 0.0f;
	bool mTurnShareKnown = false;
	bool mTurnKnown = false;
	/// `mTurnedOffset`, `mAim` and the kept heading, offset and angles hold what the last placement read, and
	/// `mPlacedVersion` the marker's world version after it.
	bool mPlaced = false;
	/// `faceTag` was not empty at the start.
	bool mFaces = false;
	/// `faceTag` as a tag, made once at the start.
	Tag faceTagId;

public:
	/// Scene units; >= 0.
	float minDistance = 3.0f;

private:
	ObjectRef facing;
	uint64_t mPlacedVersion = 0;
	float mPlacedHeading = 0.0f;

public:
	Vec3 offset{0.0f, 9.0f, -9.0f};
	Vec3 angles{40.0f, 0.0f, 0.0f};

private:
	Vec3 mPlacedOffset{0.0f};
	Vec3 mPlacedAngles{0.0f};
	/// The offset turned about the vertical by the kept heading, and the marker's whole rotation for
	/// the kept heading and angles.
	Vec3 mTurnedOffset{0.0f};
	Quat mAim{1.0f, 0.0f, 0.0f, 0.0f};

public:
	std::string faceTag = "Finish";

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Start() override;
	void Update() override;

	/// The view's heading now, degrees.
	float Heading() const { return heading; }
	/// The heading the view turns toward from where the parent is now, degrees.
	float WantedHeading();

private:
	void Place();
};

} // namespace lineup
