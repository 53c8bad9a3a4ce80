package com.example.shop;

import java.time.LocalDate;
import java.util.List;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PostMapping;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RequestParam;
import org.springframework.web.bind.annotation.RestController;

@RestController
public class CalendarController {
    @GetMapping("/calendar/day")
    public String day(@RequestParam LocalDate day) {
        if (day.getYear() > 2030) {
            return "future";
        }
        return "past";
    }

    @GetMapping("/calendar/size")
    public String size(@RequestParam(required = false) Size size) {
        if (size == null) {
            return "none";
        }
        return "some";
    }

    @GetMapping("/calendar/tag")
    public String tag(@RequestParam(defaultValue = "x") String tag) {
        if (tag == null) {
            return "none";
        }
        return tag;
    }

    @GetMapping("/calendar/slot")
    public String slot(Slot slot) {
        if (slot.hour > 12) {
            return "afternoon";
        }
        return "morning";
    }

    @PostMapping("/calendar/tally")
    public String tally(@RequestBody Tally tally) {
        if (tally.total() > 3) {
            return "many";
        }
        return "few";
    }

    @PostMapping("/calendar/names")
    public int names(@RequestBody List<String> names) {
        if (names.isEmpty()) {
            return 0;
        }
        return 1;
    }
}
